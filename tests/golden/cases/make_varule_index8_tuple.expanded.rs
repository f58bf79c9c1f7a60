// The expected expansion of make_varule_index8_tuple.rs, written by CORVEL_GOLDEN=overwrite.
// Compared as tokens (layout does not matter) by tests/core/lib/golden_files_test.cc,
// compiled and run by tests/golden/crate.

use std::borrow::Cow;

#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub struct Tiny<'a>(u8, Cow<'a, [u8]>, Cow<'a, str>);

#[repr(C, packed)]
#[doc = "[`VarULE`](corvel::ule::VarULE) type for [`Tiny`]. See [`Tiny`] for documentation."]
#[allow(missing_docs)]
pub struct TinyULE(<u8 as ::corvel::ule::AsULE>::ULE, ::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>);

impl TinyULE {
    #[doc = "Access the VarULE type behind tuple struct field #1"]
    pub fn field_1<'a>(&'a self) -> &'a [u8] {
        unsafe {
            self.1.get_field::<[u8]>(0usize)
        }
    }
    #[doc = "Access the VarULE type behind tuple struct field #2"]
    pub fn field_2<'a>(&'a self) -> &'a str {
        unsafe {
            self.1.get_field::<str>(1usize)
        }
    }
}

unsafe impl<'a>::corvel::ule::EncodeAsVarULE<TinyULE> for Tiny<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
        ::core::unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        ::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>() + ::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>::compute_encoded_len_for([<[u8] as ::corvel::ule::EncodeAsVarULE<[u8]>>::encode_var_ule_len(&*self.1,), <str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.2,)])
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        ::core::debug_assert_eq!(<Self as ::corvel::ule::EncodeAsVarULE<TinyULE>>::encode_var_ule_len(self), dst.len());
        const ZERO: usize = 0;;
        const SIZE_0: usize = ::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[ZERO..ZERO + SIZE_0];
        let unaligned = ::corvel::ule::AsULE::to_unaligned(self.0);
        let unaligned_slice = &[unaligned];
        let src = <<u8 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
        out.copy_from_slice(src);;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[OFFSET_0..];
        let lengths = [<[u8] as ::corvel::ule::EncodeAsVarULE<[u8]>>::encode_var_ule_len(&*self.1,), <str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.2,)];
        let mut multi = ::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>::new_from_lengths_partially_initialized(lengths, out);
        unsafe {
            multi.set_field_at::<[u8], [u8]>(0usize, &*self.1);
            multi.set_field_at::<str, str>(1usize, &*self.2);
        }
    }
    fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
        let len = ::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>() + ::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>::try_compute_encoded_len_for([<[u8] as ::corvel::ule::EncodeAsVarULE<[u8]>>::try_encode_var_ule_len(&*self.1,)?, <str as ::corvel::ule::EncodeAsVarULE<str>>::try_encode_var_ule_len(&*self.2,)?])?;
        ::core::result::Result::Ok(len)
    }
}

unsafe impl<'a>::corvel::ule::EncodeAsVarULE<TinyULE> for &'_ Tiny<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
        ::core::unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        <Tiny<'a> as ::corvel::ule::EncodeAsVarULE<TinyULE>>::encode_var_ule_len(*self)
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        <Tiny<'a> as ::corvel::ule::EncodeAsVarULE<TinyULE>>::encode_var_ule_write(*self, dst)
    }
    fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
        <Tiny<'a> as ::corvel::ule::EncodeAsVarULE<TinyULE>>::try_encode_var_ule_len(*self)
    }
}

impl<'a>::corvel::__corvel_internal_reexport::Tavlin<'a, TinyULE> for Tiny<'a> {
    fn tavlin_borrow(other: &'a TinyULE) -> Self {
        Self(<u8 as ::corvel::ule::AsULE>::from_unaligned(other.0), <Cow<'a, [u8]> as ::corvel::__corvel_internal_reexport::Tavlin<'a, [u8]>>::tavlin_borrow(&other.field_1()), <Cow<'a, str> as ::corvel::__corvel_internal_reexport::Tavlin<'a, str>>::tavlin_borrow(&other.field_2()))
    }
}

impl<'a>::core::convert::From<&'a TinyULE> for Tiny<'a> {
    fn from(other: &'a TinyULE) -> Self {
        <Self as ::corvel::__corvel_internal_reexport::Tavlin<'a, TinyULE>>::tavlin_borrow(other)
    }
}

const __IMPL_VarULE_FOR_TinyULE_ULE_SIZE: usize = 0 + ::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>();

unsafe impl ::corvel::ule::VarULE for TinyULE {
    #[inline]
    fn validate_bytes(bytes_one: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        ::core::debug_assert_eq!(OFFSET_0, __IMPL_VarULE_FOR_TinyULE_ULE_SIZE);
        let ::core::option::Option::Some(last_field_bytes) = bytes_one.get(OFFSET_0..) else {
            return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
        };
        const ZERO: usize = 0;;
        const SIZE_0: usize = ::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
            <<u8 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
        } else {
            return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
        };
        let multi = ::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>::parse_bytes(last_field_bytes)?;
        unsafe {
            multi.validate_field::<[u8]>(0usize)?;
            multi.validate_field::<str>(1usize)?;
        }
        const {
            ::corvel::ule::__getter_type_is::<Self, [u8], _>(Self::field_1);
            ::corvel::ule::__getter_type_is::<Self, str, _>(Self::field_2);
        };
        const _: () = {
            #[repr(C)]
            #[allow(dead_code)]
            struct Probe {
                byte: u8,
                value: TinyULE,
            }
            let buffer = [0u8; __IMPL_VarULE_FOR_TinyULE_ULE_SIZE + 2];
            let start = buffer.as_ptr();
            let probe = ::core::ptr::slice_from_raw_parts(start, 0) as *const Probe;
            let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const TinyULE;
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<TinyULE, _>(start, ::core::ptr::addr_of!((*probe).value), 1)
            }, "derive(VarULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<<u8 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).0), ZERO)
            }, "derive(VarULE) read other fields than the struct has: a field does not start where the sizes of the fields before it add up to; was the struct changed by an attribute macro after the derive?");
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>, _>(start, ::core::ptr::addr_of!((*this).1), __IMPL_VarULE_FOR_TinyULE_ULE_SIZE)
            } && OFFSET_0 == __IMPL_VarULE_FOR_TinyULE_ULE_SIZE, "derive(VarULE) read other fields than the struct has: the last field does not start where the sizes of the others add up to; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (ZERO, SIZE_n, OFFSET_n)?");
        };
        ::core::result::Result::Ok(())
    }
    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        unsafe {
            let unsized_bytes = bytes.get_unchecked(__IMPL_VarULE_FOR_TinyULE_ULE_SIZE..);
            let unsized_ref = <::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8> as ::corvel::ule::VarULE>::from_bytes_unchecked(unsized_bytes);
            let (_ptr, metadata) = ::core::mem::transmute::<&::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>, (usize, usize)>(unsized_ref);
            let entire_struct_as_slice: *const [u8] = ::core::ptr::slice_from_raw_parts(bytes.as_ptr(), metadata);
            &*(entire_struct_as_slice as *const Self)
        }
    }
}

impl ::core::cmp::PartialOrd for TinyULE {
    fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> {
        ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other))
    }
}

impl ::core::cmp::Ord for TinyULE {
    fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
        let this = <Tiny<'_> as ::corvel::__corvel_internal_reexport::Tavlin<TinyULE>>::tavlin_borrow(self);
        let other = <Tiny<'_> as ::corvel::__corvel_internal_reexport::Tavlin<TinyULE>>::tavlin_borrow(other);
        <Tiny<'_> as ::core::cmp::Ord>::cmp(&this, &other)
    }
}

impl ::core::cmp::PartialEq for TinyULE {
    fn eq(&self, other: &Self) -> bool {
        <Self as ::corvel::ule::VarULE>::as_bytes(&self) == <Self as ::corvel::ule::VarULE>::as_bytes(&other)
    }
}

impl ::core::cmp::Eq for TinyULE {}

impl<'a>::corvel::maps::CorvelMapKV<'a> for TinyULE {
    type Container = ::corvel::VarCorvel<'a, TinyULE>;
    type Slice = ::corvel::VarCorvelSlice<TinyULE>;
    type GetType = TinyULE;
    type OwnedType = ::corvel::__corvel_internal_reexport::boxed::Box<TinyULE>;
}

impl ::corvel::__corvel_internal_reexport::borrow::ToOwned for TinyULE {
    type Owned = ::corvel::__corvel_internal_reexport::boxed::Box<Self>;
    fn to_owned(&self) -> Self::Owned {
        ::corvel::ule::encode_varule_to_box(self)
    }
}
