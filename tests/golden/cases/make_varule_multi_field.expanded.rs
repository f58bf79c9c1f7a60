// The expected expansion of make_varule_multi_field.rs, written by CORVEL_GOLDEN=overwrite.
// Compared as tokens (layout does not matter) by tests/core/lib/golden_files_test.cc,
// compiled and run by tests/golden/crate.

use std::borrow::Cow;

use corvel::{
    Corvel,
    VarCorvel,
    VarCorvelCow
};

#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub struct Record<'a> {
    pub id: u16,
    name: Cow<'a, str>,
    values: Corvel<'a, u32>,
    tags: VarCorvel<'a, str>,
    flag: bool,
    blob: VarCorvelCow<'a, [u8]>,
    alias: &'a str,
}

#[repr(C, packed)]
#[doc = "[`VarULE`](corvel::ule::VarULE) type for [`Record`]. See [`Record`] for documentation."]
#[allow(missing_docs)]
pub struct RecordULE {
    pub id: <u16 as ::corvel::ule::AsULE>::ULE,
    flag: <bool as ::corvel::ule::AsULE>::ULE,
    unsized_fields: ::corvel::ule::MultiFieldsULE::<5usize, ::corvel::vecs::Index16>
}

impl RecordULE {
    #[doc = "Access the VarULE type behind the unsized `name` field"]
    pub fn name<'a>(&'a self) -> &'a str {
        unsafe {
            self.unsized_fields.get_field::<str>(0usize)
        }
    }
    #[doc = "Access the VarULE type behind the unsized `values` field"]
    pub fn values<'a>(&'a self) -> &'a::corvel::CorvelSlice<u32> {
        unsafe {
            self.unsized_fields.get_field::<::corvel::CorvelSlice<u32>>(1usize)
        }
    }
    #[doc = "Access the VarULE type behind the unsized `tags` field"]
    pub fn tags<'a>(&'a self) -> &'a::corvel::VarCorvelSlice<str> {
        unsafe {
            self.unsized_fields.get_field::<::corvel::VarCorvelSlice<str>>(2usize)
        }
    }
    #[doc = "Access the VarULE type behind the unsized `blob` field"]
    pub fn blob<'a>(&'a self) -> &'a [u8] {
        unsafe {
            self.unsized_fields.get_field::<[u8]>(3usize)
        }
    }
    #[doc = "Access the VarULE type behind the unsized `alias` field"]
    pub fn alias<'a>(&'a self) -> &'a str {
        unsafe {
            self.unsized_fields.get_field::<str>(4usize)
        }
    }
}

unsafe impl<'a>::corvel::ule::EncodeAsVarULE<RecordULE> for Record<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
        ::core::unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        ::core::mem::size_of::<<u16 as ::corvel::ule::AsULE>::ULE>() + ::core::mem::size_of::<<bool as ::corvel::ule::AsULE>::ULE>() + ::corvel::ule::MultiFieldsULE::<5usize, ::corvel::vecs::Index16>::compute_encoded_len_for([<str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.name,), <::corvel::CorvelSlice<u32> as ::corvel::ule::EncodeAsVarULE<::corvel::CorvelSlice<u32>>>::encode_var_ule_len(&*self.values,), <::corvel::VarCorvelSlice<str> as ::corvel::ule::EncodeAsVarULE<::corvel::VarCorvelSlice<str>>>::encode_var_ule_len(&*self.tags,), <[u8] as ::corvel::ule::EncodeAsVarULE<[u8]>>::encode_var_ule_len(&*self.blob,), <str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.alias,)])
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        ::core::debug_assert_eq!(<Self as ::corvel::ule::EncodeAsVarULE<RecordULE>>::encode_var_ule_len(self), dst.len());
        const ZERO: usize = 0;;
        const SIZE_0: usize = ::core::mem::size_of::<<u16 as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[ZERO..ZERO + SIZE_0];
        let unaligned = ::corvel::ule::AsULE::to_unaligned(self.id);
        let unaligned_slice = &[unaligned];
        let src = <<u16 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
        out.copy_from_slice(src);;;
        const SIZE_1: usize = ::core::mem::size_of::<<bool as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_1: usize = OFFSET_0 + SIZE_1;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[OFFSET_0..OFFSET_0 + SIZE_1];
        let unaligned = ::corvel::ule::AsULE::to_unaligned(self.flag);
        let unaligned_slice = &[unaligned];
        let src = <<bool as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
        out.copy_from_slice(src);;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[OFFSET_1..];
        let lengths = [<str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.name,), <::corvel::CorvelSlice<u32> as ::corvel::ule::EncodeAsVarULE<::corvel::CorvelSlice<u32>>>::encode_var_ule_len(&*self.values,), <::corvel::VarCorvelSlice<str> as ::corvel::ule::EncodeAsVarULE<::corvel::VarCorvelSlice<str>>>::encode_var_ule_len(&*self.tags,), <[u8] as ::corvel::ule::EncodeAsVarULE<[u8]>>::encode_var_ule_len(&*self.blob,), <str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.alias,)];
        let mut multi = ::corvel::ule::MultiFieldsULE::<5usize, ::corvel::vecs::Index16>::new_from_lengths_partially_initialized(lengths, out);
        unsafe {
            multi.set_field_at::<str, str>(0usize, &*self.name);
            multi.set_field_at::<::corvel::CorvelSlice<u32>, ::corvel::CorvelSlice<u32>>(1usize, &*self.values);
            multi.set_field_at::<::corvel::VarCorvelSlice<str>, ::corvel::VarCorvelSlice<str>>(2usize, &*self.tags);
            multi.set_field_at::<[u8], [u8]>(3usize, &*self.blob);
            multi.set_field_at::<str, str>(4usize, &*self.alias);
        }
    }
    fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
        let len = ::core::mem::size_of::<<u16 as ::corvel::ule::AsULE>::ULE>() + ::core::mem::size_of::<<bool as ::corvel::ule::AsULE>::ULE>() + ::corvel::ule::MultiFieldsULE::<5usize, ::corvel::vecs::Index16>::try_compute_encoded_len_for([<str as ::corvel::ule::EncodeAsVarULE<str>>::try_encode_var_ule_len(&*self.name,)?, <::corvel::CorvelSlice<u32> as ::corvel::ule::EncodeAsVarULE<::corvel::CorvelSlice<u32>>>::try_encode_var_ule_len(&*self.values,)?, <::corvel::VarCorvelSlice<str> as ::corvel::ule::EncodeAsVarULE<::corvel::VarCorvelSlice<str>>>::try_encode_var_ule_len(&*self.tags,)?, <[u8] as ::corvel::ule::EncodeAsVarULE<[u8]>>::try_encode_var_ule_len(&*self.blob,)?, <str as ::corvel::ule::EncodeAsVarULE<str>>::try_encode_var_ule_len(&*self.alias,)?])?;
        ::core::result::Result::Ok(len)
    }
}

unsafe impl<'a>::corvel::ule::EncodeAsVarULE<RecordULE> for &'_ Record<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
        ::core::unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        <Record<'a> as ::corvel::ule::EncodeAsVarULE<RecordULE>>::encode_var_ule_len(*self)
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        <Record<'a> as ::corvel::ule::EncodeAsVarULE<RecordULE>>::encode_var_ule_write(*self, dst)
    }
    fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
        <Record<'a> as ::corvel::ule::EncodeAsVarULE<RecordULE>>::try_encode_var_ule_len(*self)
    }
}

impl<'a>::corvel::__corvel_internal_reexport::Tavlin<'a, RecordULE> for Record<'a> {
    fn tavlin_borrow(other: &'a RecordULE) -> Self {
        Self {
            id: <u16 as ::corvel::ule::AsULE>::from_unaligned(other.id),
            flag: <bool as ::corvel::ule::AsULE>::from_unaligned(other.flag),
            name: <Cow<'a, str> as ::corvel::__corvel_internal_reexport::Tavlin<'a, str>>::tavlin_borrow(&other.name()),
            values: <Corvel<'a, u32> as ::corvel::__corvel_internal_reexport::Tavlin<'a, ::corvel::CorvelSlice<u32>>>::tavlin_borrow(&other.values()),
            tags: <VarCorvel<'a, str> as ::corvel::__corvel_internal_reexport::Tavlin<'a, ::corvel::VarCorvelSlice<str>>>::tavlin_borrow(&other.tags()),
            blob: <VarCorvelCow<'a, [u8]> as ::corvel::__corvel_internal_reexport::Tavlin<'a, [u8]>>::tavlin_borrow(&other.blob()),
            alias: <&'a str as ::corvel::__corvel_internal_reexport::Tavlin<'a, str>>::tavlin_borrow(&other.alias())
        }
    }
}

impl<'a>::core::convert::From<&'a RecordULE> for Record<'a> {
    fn from(other: &'a RecordULE) -> Self {
        <Self as ::corvel::__corvel_internal_reexport::Tavlin<'a, RecordULE>>::tavlin_borrow(other)
    }
}

const __IMPL_VarULE_FOR_RecordULE_ULE_SIZE: usize = 0 + ::core::mem::size_of::<<u16 as ::corvel::ule::AsULE>::ULE>() + ::core::mem::size_of::<<bool as ::corvel::ule::AsULE>::ULE>();

unsafe impl ::corvel::ule::VarULE for RecordULE {
    #[inline]
    fn validate_bytes(bytes_one: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        ::core::debug_assert_eq!(OFFSET_1, __IMPL_VarULE_FOR_RecordULE_ULE_SIZE);
        let ::core::option::Option::Some(last_field_bytes) = bytes_one.get(OFFSET_1..) else {
            return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
        };
        const ZERO: usize = 0;;
        const SIZE_0: usize = ::core::mem::size_of::<<u16 as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
            <<u16 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
        } else {
            return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
        };;
        const SIZE_1: usize = ::core::mem::size_of::<<bool as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_1: usize = OFFSET_0 + SIZE_1;
        if let ::core::option::Option::Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
            <<bool as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
        } else {
            return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
        };
        let multi = ::corvel::ule::MultiFieldsULE::<5usize, ::corvel::vecs::Index16>::parse_bytes(last_field_bytes)?;
        unsafe {
            multi.validate_field::<str>(0usize)?;
            multi.validate_field::<::corvel::CorvelSlice<u32>>(1usize)?;
            multi.validate_field::<::corvel::VarCorvelSlice<str>>(2usize)?;
            multi.validate_field::<[u8]>(3usize)?;
            multi.validate_field::<str>(4usize)?;
        }
        const {
            ::corvel::ule::__getter_type_is::<Self, str, _>(Self::name);
            ::corvel::ule::__getter_type_is::<Self, ::corvel::CorvelSlice<u32>, _>(Self::values);
            ::corvel::ule::__getter_type_is::<Self, ::corvel::VarCorvelSlice<str>, _>(Self::tags);
            ::corvel::ule::__getter_type_is::<Self, [u8], _>(Self::blob);
            ::corvel::ule::__getter_type_is::<Self, str, _>(Self::alias);
        };
        const _: () = {
            #[repr(C)]
            #[allow(dead_code)]
            struct Probe {
                byte: u8,
                value: RecordULE,
            }
            let buffer = [0u8; __IMPL_VarULE_FOR_RecordULE_ULE_SIZE + 2];
            let start = buffer.as_ptr();
            let probe = ::core::ptr::slice_from_raw_parts(start, 0) as *const Probe;
            let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const RecordULE;
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<RecordULE, _>(start, ::core::ptr::addr_of!((*probe).value), 1)
            }, "derive(VarULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<<u16 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).id), ZERO)
            } && unsafe {
                ::corvel::ule::__field_at::<<bool as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).flag), OFFSET_0)
            }, "derive(VarULE) read other fields than the struct has: a field does not start where the sizes of the fields before it add up to; was the struct changed by an attribute macro after the derive?");
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<::corvel::ule::MultiFieldsULE::<5usize, ::corvel::vecs::Index16>, _>(start, ::core::ptr::addr_of!((*this).unsized_fields), __IMPL_VarULE_FOR_RecordULE_ULE_SIZE)
            } && OFFSET_1 == __IMPL_VarULE_FOR_RecordULE_ULE_SIZE, "derive(VarULE) read other fields than the struct has: the last field does not start where the sizes of the others add up to; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (ZERO, SIZE_n, OFFSET_n)?");
        };
        ::core::result::Result::Ok(())
    }
    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        unsafe {
            let unsized_bytes = bytes.get_unchecked(__IMPL_VarULE_FOR_RecordULE_ULE_SIZE..);
            let unsized_ref = <::corvel::ule::MultiFieldsULE::<5usize, ::corvel::vecs::Index16> as ::corvel::ule::VarULE>::from_bytes_unchecked(unsized_bytes);
            let (_ptr, metadata) = ::core::mem::transmute::<&::corvel::ule::MultiFieldsULE::<5usize, ::corvel::vecs::Index16>, (usize, usize)>(unsized_ref);
            let entire_struct_as_slice: *const [u8] = ::core::ptr::slice_from_raw_parts(bytes.as_ptr(), metadata);
            &*(entire_struct_as_slice as *const Self)
        }
    }
}

impl ::core::cmp::PartialOrd for RecordULE {
    fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> {
        ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other))
    }
}

impl ::core::cmp::Ord for RecordULE {
    fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
        let this = <Record<'_> as ::corvel::__corvel_internal_reexport::Tavlin<RecordULE>>::tavlin_borrow(self);
        let other = <Record<'_> as ::corvel::__corvel_internal_reexport::Tavlin<RecordULE>>::tavlin_borrow(other);
        <Record<'_> as ::core::cmp::Ord>::cmp(&this, &other)
    }
}

impl ::core::cmp::PartialEq for RecordULE {
    fn eq(&self, other: &Self) -> bool {
        <Self as ::corvel::ule::VarULE>::as_bytes(&self) == <Self as ::corvel::ule::VarULE>::as_bytes(&other)
    }
}

impl ::core::cmp::Eq for RecordULE {}

impl<'a>::corvel::maps::CorvelMapKV<'a> for RecordULE {
    type Container = ::corvel::VarCorvel<'a, RecordULE>;
    type Slice = ::corvel::VarCorvelSlice<RecordULE>;
    type GetType = RecordULE;
    type OwnedType = ::corvel::__corvel_internal_reexport::boxed::Box<RecordULE>;
}

impl ::corvel::__corvel_internal_reexport::borrow::ToOwned for RecordULE {
    type Owned = ::corvel::__corvel_internal_reexport::boxed::Box<Self>;
    fn to_owned(&self) -> Self::Owned {
        ::corvel::ule::encode_varule_to_box(self)
    }
}
