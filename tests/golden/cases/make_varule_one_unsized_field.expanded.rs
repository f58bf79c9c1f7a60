// The expected expansion of make_varule_one_unsized_field.rs, written by CORVEL_GOLDEN=overwrite.
// Compared as tokens (layout does not matter) by tests/core/lib/golden_files_test.cc,
// compiled and run by tests/golden/crate.

use std::borrow::Cow;

#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Foo<'a> {
    a: u32,
    name: Cow<'a, str>,
}

#[repr(C, packed)]
#[doc = "[`VarULE`](corvel::ule::VarULE) type for [`Foo`]. See [`Foo`] for documentation."]
#[allow(missing_docs)]
struct FooULE {
    a: <u32 as ::corvel::ule::AsULE>::ULE,
    name: str
}

unsafe impl<'a>::corvel::ule::EncodeAsVarULE<FooULE> for Foo<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
        ::core::unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        ::core::mem::size_of::<<u32 as ::corvel::ule::AsULE>::ULE>() + <str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.name,)
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        ::core::debug_assert_eq!(<Self as ::corvel::ule::EncodeAsVarULE<FooULE>>::encode_var_ule_len(self), dst.len());
        const ZERO: usize = 0;;
        const SIZE_0: usize = ::core::mem::size_of::<<u32 as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[ZERO..ZERO + SIZE_0];
        let unaligned = ::corvel::ule::AsULE::to_unaligned(self.a);
        let unaligned_slice = &[unaligned];
        let src = <<u32 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
        out.copy_from_slice(src);;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[OFFSET_0..];
        <str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_write(&*self.name, out)
    }
    fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
        let len = ::core::mem::size_of::<<u32 as ::corvel::ule::AsULE>::ULE>() + <str as ::corvel::ule::EncodeAsVarULE<str>>::try_encode_var_ule_len(&*self.name,)?;
        ::core::result::Result::Ok(len)
    }
}

unsafe impl<'a>::corvel::ule::EncodeAsVarULE<FooULE> for &'_ Foo<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
        ::core::unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        <Foo<'a> as ::corvel::ule::EncodeAsVarULE<FooULE>>::encode_var_ule_len(*self)
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        <Foo<'a> as ::corvel::ule::EncodeAsVarULE<FooULE>>::encode_var_ule_write(*self, dst)
    }
    fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
        <Foo<'a> as ::corvel::ule::EncodeAsVarULE<FooULE>>::try_encode_var_ule_len(*self)
    }
}

impl<'a>::corvel::__corvel_internal_reexport::Tavlin<'a, FooULE> for Foo<'a> {
    fn tavlin_borrow(other: &'a FooULE) -> Self {
        Self {
            a: <u32 as ::corvel::ule::AsULE>::from_unaligned(other.a),
            name: <Cow<'a, str> as ::corvel::__corvel_internal_reexport::Tavlin<'a, str>>::tavlin_borrow(&other.name)
        }
    }
}

impl<'a>::core::convert::From<&'a FooULE> for Foo<'a> {
    fn from(other: &'a FooULE) -> Self {
        <Self as ::corvel::__corvel_internal_reexport::Tavlin<'a, FooULE>>::tavlin_borrow(other)
    }
}

const __IMPL_VarULE_FOR_FooULE_ULE_SIZE: usize = 0 + ::core::mem::size_of::<<u32 as ::corvel::ule::AsULE>::ULE>();

unsafe impl ::corvel::ule::VarULE for FooULE {
    #[inline]
    fn validate_bytes(bytes_one: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        ::core::debug_assert_eq!(OFFSET_0, __IMPL_VarULE_FOR_FooULE_ULE_SIZE);
        let ::core::option::Option::Some(last_field_bytes) = bytes_one.get(OFFSET_0..) else {
            return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
        };
        const ZERO: usize = 0;;
        const SIZE_0: usize = ::core::mem::size_of::<<u32 as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
            <<u32 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
        } else {
            return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
        };
        <str as ::corvel::ule::VarULE>::validate_bytes(last_field_bytes)?;
        const _: () = {
            #[repr(C)]
            #[allow(dead_code)]
            struct Probe {
                byte: u8,
                value: FooULE,
            }
            let buffer = [0u8; __IMPL_VarULE_FOR_FooULE_ULE_SIZE + 2];
            let start = buffer.as_ptr();
            let probe = ::core::ptr::slice_from_raw_parts(start, 0) as *const Probe;
            let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const FooULE;
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<FooULE, _>(start, ::core::ptr::addr_of!((*probe).value), 1)
            }, "derive(VarULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<<u32 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).a), ZERO)
            }, "derive(VarULE) read other fields than the struct has: a field does not start where the sizes of the fields before it add up to; was the struct changed by an attribute macro after the derive?");
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<str, _>(start, ::core::ptr::addr_of!((*this).name), __IMPL_VarULE_FOR_FooULE_ULE_SIZE)
            } && OFFSET_0 == __IMPL_VarULE_FOR_FooULE_ULE_SIZE, "derive(VarULE) read other fields than the struct has: the last field does not start where the sizes of the others add up to; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (ZERO, SIZE_n, OFFSET_n)?");
        };
        ::core::result::Result::Ok(())
    }
    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        unsafe {
            let unsized_bytes = bytes.get_unchecked(__IMPL_VarULE_FOR_FooULE_ULE_SIZE..);
            let unsized_ref = <str as ::corvel::ule::VarULE>::from_bytes_unchecked(unsized_bytes);
            let (_ptr, metadata) = ::core::mem::transmute::<&str, (usize, usize)>(unsized_ref);
            let entire_struct_as_slice: *const [u8] = ::core::ptr::slice_from_raw_parts(bytes.as_ptr(), metadata);
            &*(entire_struct_as_slice as *const Self)
        }
    }
}

impl ::core::cmp::PartialOrd for FooULE {
    fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> {
        ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other))
    }
}

impl ::core::cmp::Ord for FooULE {
    fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
        let this = <Foo<'_> as ::corvel::__corvel_internal_reexport::Tavlin<FooULE>>::tavlin_borrow(self);
        let other = <Foo<'_> as ::corvel::__corvel_internal_reexport::Tavlin<FooULE>>::tavlin_borrow(other);
        <Foo<'_> as ::core::cmp::Ord>::cmp(&this, &other)
    }
}

impl ::core::cmp::PartialEq for FooULE {
    fn eq(&self, other: &Self) -> bool {
        <Self as ::corvel::ule::VarULE>::as_bytes(&self) == <Self as ::corvel::ule::VarULE>::as_bytes(&other)
    }
}

impl ::core::cmp::Eq for FooULE {}

impl<'a>::corvel::maps::CorvelMapKV<'a> for FooULE {
    type Container = ::corvel::VarCorvel<'a, FooULE>;
    type Slice = ::corvel::VarCorvelSlice<FooULE>;
    type GetType = FooULE;
    type OwnedType = ::corvel::__corvel_internal_reexport::boxed::Box<FooULE>;
}

impl ::corvel::__corvel_internal_reexport::borrow::ToOwned for FooULE {
    type Owned = ::corvel::__corvel_internal_reexport::boxed::Box<Self>;
    fn to_owned(&self) -> Self::Owned {
        ::corvel::ule::encode_varule_to_box(self)
    }
}
