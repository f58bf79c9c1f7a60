// The expected expansion of make_varule_optional_fields.rs, written by CORVEL_GOLDEN=overwrite.
// Compared as tokens (layout does not matter) by tests/core/lib/golden_files_test.cc,
// compiled and run by tests/golden/crate.

use std::borrow::Cow;

use corvel::Corvel;

#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub struct Contact<'a> {
    pub id: u32,
    pub age: Option<u8>,
    pub name: Cow<'a, str>,
    pub nick: Option<Cow<'a, str>>,
    pub scores: Option<Corvel<'a, u16>>,
}

#[repr(C, packed)]
#[doc = "[`VarULE`](corvel::ule::VarULE) type for [`Contact`]. See [`Contact`] for documentation."]
#[allow(missing_docs)]
pub struct ContactULE {
    pub id: <u32 as ::corvel::ule::AsULE>::ULE,
    pub age: <Option<u8> as ::corvel::ule::AsULE>::ULE,
    unsized_fields: ::corvel::ule::MultiFieldsULE::<3usize, ::corvel::vecs::Index16>
}

impl ContactULE {
    #[doc = "Access the VarULE type behind the unsized `name` field"]
    pub fn name<'a>(&'a self) -> &'a str {
        unsafe {
            self.unsized_fields.get_field::<str>(0usize)
        }
    }
    #[doc = "Access the VarULE type behind the unsized `nick` field"]
    pub fn nick<'a>(&'a self) -> &'a::corvel::ule::OptionVarULE<str> {
        unsafe {
            self.unsized_fields.get_field::<::corvel::ule::OptionVarULE<str>>(1usize)
        }
    }
    #[doc = "Access the VarULE type behind the unsized `scores` field"]
    pub fn scores<'a>(&'a self) -> &'a::corvel::ule::OptionVarULE<::corvel::CorvelSlice<u16>> {
        unsafe {
            self.unsized_fields.get_field::<::corvel::ule::OptionVarULE<::corvel::CorvelSlice<u16>>>(2usize)
        }
    }
}

unsafe impl<'a>::corvel::ule::EncodeAsVarULE<ContactULE> for Contact<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
        ::core::unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        ::core::mem::size_of::<<u32 as ::corvel::ule::AsULE>::ULE>() + ::core::mem::size_of::<<Option<u8> as ::corvel::ule::AsULE>::ULE>() + ::corvel::ule::MultiFieldsULE::<3usize, ::corvel::vecs::Index16>::compute_encoded_len_for([<str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.name,), <Option<Cow<'a, str>> as ::corvel::ule::EncodeAsVarULE<::corvel::ule::OptionVarULE<str>>>::encode_var_ule_len(&self.nick,), <Option<Corvel<'a, u16>> as ::corvel::ule::EncodeAsVarULE<::corvel::ule::OptionVarULE<::corvel::CorvelSlice<u16>>>>::encode_var_ule_len(&self.scores,)])
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        ::core::debug_assert_eq!(<Self as ::corvel::ule::EncodeAsVarULE<ContactULE>>::encode_var_ule_len(self), dst.len());
        const ZERO: usize = 0;;
        const SIZE_0: usize = ::core::mem::size_of::<<u32 as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[ZERO..ZERO + SIZE_0];
        let unaligned = ::corvel::ule::AsULE::to_unaligned(self.id);
        let unaligned_slice = &[unaligned];
        let src = <<u32 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
        out.copy_from_slice(src);;;
        const SIZE_1: usize = ::core::mem::size_of::<<Option<u8> as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_1: usize = OFFSET_0 + SIZE_1;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[OFFSET_0..OFFSET_0 + SIZE_1];
        let unaligned = ::corvel::ule::AsULE::to_unaligned(self.age);
        let unaligned_slice = &[unaligned];
        let src = <<Option<u8> as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
        out.copy_from_slice(src);;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[OFFSET_1..];
        let lengths = [<str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.name,), <Option<Cow<'a, str>> as ::corvel::ule::EncodeAsVarULE<::corvel::ule::OptionVarULE<str>>>::encode_var_ule_len(&self.nick,), <Option<Corvel<'a, u16>> as ::corvel::ule::EncodeAsVarULE<::corvel::ule::OptionVarULE<::corvel::CorvelSlice<u16>>>>::encode_var_ule_len(&self.scores,)];
        let mut multi = ::corvel::ule::MultiFieldsULE::<3usize, ::corvel::vecs::Index16>::new_from_lengths_partially_initialized(lengths, out);
        unsafe {
            multi.set_field_at::<str, str>(0usize, &*self.name);
            multi.set_field_at::<::corvel::ule::OptionVarULE<str>, Option<Cow<'a, str>>>(1usize, &self.nick);
            multi.set_field_at::<::corvel::ule::OptionVarULE<::corvel::CorvelSlice<u16>>, Option<Corvel<'a, u16>>>(2usize, &self.scores);
        }
    }
    fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
        let len = ::core::mem::size_of::<<u32 as ::corvel::ule::AsULE>::ULE>() + ::core::mem::size_of::<<Option<u8> as ::corvel::ule::AsULE>::ULE>() + ::corvel::ule::MultiFieldsULE::<3usize, ::corvel::vecs::Index16>::try_compute_encoded_len_for([<str as ::corvel::ule::EncodeAsVarULE<str>>::try_encode_var_ule_len(&*self.name,)?, <Option<Cow<'a, str>> as ::corvel::ule::EncodeAsVarULE<::corvel::ule::OptionVarULE<str>>>::try_encode_var_ule_len(&self.nick,)?, <Option<Corvel<'a, u16>> as ::corvel::ule::EncodeAsVarULE<::corvel::ule::OptionVarULE<::corvel::CorvelSlice<u16>>>>::try_encode_var_ule_len(&self.scores,)?])?;
        ::core::result::Result::Ok(len)
    }
}

unsafe impl<'a>::corvel::ule::EncodeAsVarULE<ContactULE> for &'_ Contact<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
        ::core::unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        <Contact<'a> as ::corvel::ule::EncodeAsVarULE<ContactULE>>::encode_var_ule_len(*self)
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        <Contact<'a> as ::corvel::ule::EncodeAsVarULE<ContactULE>>::encode_var_ule_write(*self, dst)
    }
    fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
        <Contact<'a> as ::corvel::ule::EncodeAsVarULE<ContactULE>>::try_encode_var_ule_len(*self)
    }
}

impl<'a>::corvel::__corvel_internal_reexport::Tavlin<'a, ContactULE> for Contact<'a> {
    fn tavlin_borrow(other: &'a ContactULE) -> Self {
        Self {
            id: <u32 as ::corvel::ule::AsULE>::from_unaligned(other.id),
            age: <Option<u8> as ::corvel::ule::AsULE>::from_unaligned(other.age),
            name: <Cow<'a, str> as ::corvel::__corvel_internal_reexport::Tavlin<'a, str>>::tavlin_borrow(&other.name()),
            nick: <Option<Cow<'a, str>> as ::corvel::__corvel_internal_reexport::Tavlin<'a, ::corvel::ule::OptionVarULE<str>>>::tavlin_borrow(&other.nick()),
            scores: <Option<Corvel<'a, u16>> as ::corvel::__corvel_internal_reexport::Tavlin<'a, ::corvel::ule::OptionVarULE<::corvel::CorvelSlice<u16>>>>::tavlin_borrow(&other.scores())
        }
    }
}

impl<'a>::core::convert::From<&'a ContactULE> for Contact<'a> {
    fn from(other: &'a ContactULE) -> Self {
        <Self as ::corvel::__corvel_internal_reexport::Tavlin<'a, ContactULE>>::tavlin_borrow(other)
    }
}

const __IMPL_VarULE_FOR_ContactULE_ULE_SIZE: usize = 0 + ::core::mem::size_of::<<u32 as ::corvel::ule::AsULE>::ULE>() + ::core::mem::size_of::<<Option<u8> as ::corvel::ule::AsULE>::ULE>();

unsafe impl ::corvel::ule::VarULE for ContactULE {
    #[inline]
    fn validate_bytes(bytes_one: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        ::core::debug_assert_eq!(OFFSET_1, __IMPL_VarULE_FOR_ContactULE_ULE_SIZE);
        let ::core::option::Option::Some(last_field_bytes) = bytes_one.get(OFFSET_1..) else {
            return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
        };
        const ZERO: usize = 0;;
        const SIZE_0: usize = ::core::mem::size_of::<<u32 as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
            <<u32 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
        } else {
            return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
        };;
        const SIZE_1: usize = ::core::mem::size_of::<<Option<u8> as ::corvel::ule::AsULE>::ULE>();
        const OFFSET_1: usize = OFFSET_0 + SIZE_1;
        if let ::core::option::Option::Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
            <<Option<u8> as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
        } else {
            return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
        };
        let multi = ::corvel::ule::MultiFieldsULE::<3usize, ::corvel::vecs::Index16>::parse_bytes(last_field_bytes)?;
        unsafe {
            multi.validate_field::<str>(0usize)?;
            multi.validate_field::<::corvel::ule::OptionVarULE<str>>(1usize)?;
            multi.validate_field::<::corvel::ule::OptionVarULE<::corvel::CorvelSlice<u16>>>(2usize)?;
        }
        const {
            ::corvel::ule::__getter_type_is::<Self, str, _>(Self::name);
            ::corvel::ule::__getter_type_is::<Self, ::corvel::ule::OptionVarULE<str>, _>(Self::nick);
            ::corvel::ule::__getter_type_is::<Self, ::corvel::ule::OptionVarULE<::corvel::CorvelSlice<u16>>, _>(Self::scores);
        };
        const _: () = {
            #[repr(C)]
            #[allow(dead_code)]
            struct Probe {
                byte: u8,
                value: ContactULE,
            }
            let buffer = [0u8; __IMPL_VarULE_FOR_ContactULE_ULE_SIZE + 2];
            let start = buffer.as_ptr();
            let probe = ::core::ptr::slice_from_raw_parts(start, 0) as *const Probe;
            let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const ContactULE;
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<ContactULE, _>(start, ::core::ptr::addr_of!((*probe).value), 1)
            }, "derive(VarULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<<u32 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).id), ZERO)
            } && unsafe {
                ::corvel::ule::__field_at::<<Option<u8> as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).age), OFFSET_0)
            }, "derive(VarULE) read other fields than the struct has: a field does not start where the sizes of the fields before it add up to; was the struct changed by an attribute macro after the derive?");
            ::corvel::ule::__check(unsafe {
                ::corvel::ule::__field_at::<::corvel::ule::MultiFieldsULE::<3usize, ::corvel::vecs::Index16>, _>(start, ::core::ptr::addr_of!((*this).unsized_fields), __IMPL_VarULE_FOR_ContactULE_ULE_SIZE)
            } && OFFSET_1 == __IMPL_VarULE_FOR_ContactULE_ULE_SIZE, "derive(VarULE) read other fields than the struct has: the last field does not start where the sizes of the others add up to; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (ZERO, SIZE_n, OFFSET_n)?");
        };
        ::core::result::Result::Ok(())
    }
    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        unsafe {
            let unsized_bytes = bytes.get_unchecked(__IMPL_VarULE_FOR_ContactULE_ULE_SIZE..);
            let unsized_ref = <::corvel::ule::MultiFieldsULE::<3usize, ::corvel::vecs::Index16> as ::corvel::ule::VarULE>::from_bytes_unchecked(unsized_bytes);
            let (_ptr, metadata) = ::core::mem::transmute::<&::corvel::ule::MultiFieldsULE::<3usize, ::corvel::vecs::Index16>, (usize, usize)>(unsized_ref);
            let entire_struct_as_slice: *const [u8] = ::core::ptr::slice_from_raw_parts(bytes.as_ptr(), metadata);
            &*(entire_struct_as_slice as *const Self)
        }
    }
}

impl ::core::cmp::PartialOrd for ContactULE {
    fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> {
        ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other))
    }
}

impl ::core::cmp::Ord for ContactULE {
    fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
        let this = <Contact<'_> as ::corvel::__corvel_internal_reexport::Tavlin<ContactULE>>::tavlin_borrow(self);
        let other = <Contact<'_> as ::corvel::__corvel_internal_reexport::Tavlin<ContactULE>>::tavlin_borrow(other);
        <Contact<'_> as ::core::cmp::Ord>::cmp(&this, &other)
    }
}

impl ::core::cmp::PartialEq for ContactULE {
    fn eq(&self, other: &Self) -> bool {
        <Self as ::corvel::ule::VarULE>::as_bytes(&self) == <Self as ::corvel::ule::VarULE>::as_bytes(&other)
    }
}

impl ::core::cmp::Eq for ContactULE {}

impl<'a>::corvel::maps::CorvelMapKV<'a> for ContactULE {
    type Container = ::corvel::VarCorvel<'a, ContactULE>;
    type Slice = ::corvel::VarCorvelSlice<ContactULE>;
    type GetType = ContactULE;
    type OwnedType = ::corvel::__corvel_internal_reexport::boxed::Box<ContactULE>;
}

impl ::corvel::__corvel_internal_reexport::borrow::ToOwned for ContactULE {
    type Owned = ::corvel::__corvel_internal_reexport::boxed::Box<Self>;
    fn to_owned(&self) -> Self::Owned {
        ::corvel::ule::encode_varule_to_box(self)
    }
}
