//! The runtime items that macro-generated code names, used exactly as the macros write
//! them: every item below is the expansion the macros produce for the struct or enum
//! above it, written out by hand so that the runtime can be checked without the macros.
//! If a path or a signature changes, this file stops compiling.

// The expansions are written as the macros emit them, with their empty statements,
// unused parameters and lint expectations, and without comments: the safety arguments of
// their unsafe code sit beside the templates in the generators.
#![allow(clippy::all, clippy::undocumented_unsafe_blocks, unused_mut, unused_variables, redundant_semicolons, unfulfilled_lint_expectations)]
#![allow(unsafe_op_in_unsafe_fn, non_upper_case_globals, unknown_lints, renamed_and_removed_lints)]

use std::borrow::Cow;
use std::collections::hash_map::DefaultHasher;
use std::hash::{Hash, Hasher};

use corvel::ule::{encode_varule_to_box, UleError, VarULE, ULE};
use corvel::{Corvel, VarCorvel, VarCorvelCow};

// --- #[derive(ULE)] on a packed struct -------------------------------------------------

#[derive(Copy, Clone, Debug, PartialEq)]
#[repr(C, packed)]
struct Pair {
    a: u8,
    b: [u8; 3],
}

unsafe impl corvel::ule::ULE for Pair {
    #[inline]
    fn validate_bytes(bytes_all: &[u8]) -> Result<(), corvel::ule::UleError> {
        const SIZE: usize = ::core::mem::size_of::<Pair>();
        #[expect(clippy::modulo_one)]
        if bytes_all.len() % SIZE != 0 {
            return Err(corvel::ule::UleError::length::<Self>(bytes_all.len()));
        }
        #[expect(clippy::indexing_slicing)]
        for bytes_one in bytes_all.chunks_exact(SIZE) {
            const ZERO: usize = 0;
            ;
            const SIZE_0: usize = ::core::mem::size_of::<u8>();
            const OFFSET_0: usize = ZERO + SIZE_0;
            if let Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                <u8 as corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return Err(corvel::ule::UleError::parse::<Self>());
            }
            ;
            ;
            const SIZE_1: usize = ::core::mem::size_of::<[u8; 3]>();
            const OFFSET_1: usize = OFFSET_0 + SIZE_1;
            if let Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
                <[u8; 3] as corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return Err(corvel::ule::UleError::parse::<Self>());
            }
            ;
            debug_assert_eq!(OFFSET_1, SIZE);
        }
        Ok(())
    }
}

// --- #[make_ule(PointULE)] #[corvel::derive(Debug, Hash)] on a struct --------------------

#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct Point {
    pub x: u32,
    y: char,
}

impl corvel::ule::AsULE for Point {
    type ULE = PointULE;
    fn to_unaligned(self) -> Self::ULE {
        PointULE {
            x: <u32 as corvel::ule::AsULE>::to_unaligned(self.x),
            y: <char as corvel::ule::AsULE>::to_unaligned(self.y),
        }
    }
    fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self {
            x: <u32 as corvel::ule::AsULE>::from_unaligned(unaligned.x),
            y: <char as corvel::ule::AsULE>::from_unaligned(unaligned.y),
        }
    }
}

#[repr(C, packed)]
#[derive(Copy, Clone, PartialEq, Eq)]
#[doc = "[`ULE`](corvel::ule::ULE) type for [`Point`]"]
#[allow(missing_docs)]
pub struct PointULE {
    pub x: <u32 as corvel::ule::AsULE>::ULE,
    y: <char as corvel::ule::AsULE>::ULE,
}

unsafe impl corvel::ule::ULE for PointULE {
    #[inline]
    fn validate_bytes(bytes_all: &[u8]) -> Result<(), corvel::ule::UleError> {
        const SIZE: usize = ::core::mem::size_of::<PointULE>();
        #[expect(clippy::modulo_one)]
        if bytes_all.len() % SIZE != 0 {
            return Err(corvel::ule::UleError::length::<Self>(bytes_all.len()));
        }
        #[expect(clippy::indexing_slicing)]
        for bytes_one in bytes_all.chunks_exact(SIZE) {
            const ZERO: usize = 0;
            ;
            const SIZE_0: usize = ::core::mem::size_of::<<u32 as corvel::ule::AsULE>::ULE>();
            const OFFSET_0: usize = ZERO + SIZE_0;
            if let Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                <<u32 as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return Err(corvel::ule::UleError::parse::<Self>());
            }
            ;
            ;
            const SIZE_1: usize = ::core::mem::size_of::<<char as corvel::ule::AsULE>::ULE>();
            const OFFSET_1: usize = OFFSET_0 + SIZE_1;
            if let Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
                <<char as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return Err(corvel::ule::UleError::parse::<Self>());
            }
            ;
            debug_assert_eq!(OFFSET_1, SIZE);
        }
        Ok(())
    }
}

impl core::cmp::PartialOrd for PointULE {
    fn partial_cmp(&self, other: &Self) -> Option<core::cmp::Ordering> {
        Some(self.cmp(other))
    }
}

impl core::cmp::Ord for PointULE {
    fn cmp(&self, other: &Self) -> core::cmp::Ordering {
        let this = <Point as corvel::ule::AsULE>::from_unaligned(*self);
        let other = <Point as corvel::ule::AsULE>::from_unaligned(*other);
        <Point as core::cmp::Ord>::cmp(&this, &other)
    }
}

#[expect(clippy::derive_hash_xor_eq)]
impl core::hash::Hash for PointULE {
    fn hash<H>(&self, state: &mut H)
    where
        H: core::hash::Hasher,
    {
        state.write(<PointULE as corvel::ule::ULE>::slice_as_bytes(&[*self]));
    }
}

impl core::fmt::Debug for PointULE {
    fn fmt(&self, f: &mut core::fmt::Formatter) -> core::fmt::Result {
        let this = <Point as corvel::ule::AsULE>::from_unaligned(*self);
        <Point as core::fmt::Debug>::fmt(&this, f)
    }
}

impl<'a> corvel::maps::CorvelMapKV<'a> for Point {
    type Container = corvel::Corvel<'a, Point>;
    type Slice = corvel::CorvelSlice<Point>;
    type GetType = PointULE;
    type OwnedType = Point;
}

// --- #[make_ule(ColorULE)] on a #[repr(u8)] enum ----------------------------------------

#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
#[repr(u8)]
pub enum Color {
    Red = 0,
    Green = 1,
    Blue = 5,
}

#[repr(transparent)]
#[derive(Copy, Clone, PartialEq, Eq)]
#[derive(Ord, PartialOrd)]
#[doc = "[`ULE`](corvel::ule::ULE) type for Color"]
pub struct ColorULE(u8);

unsafe impl corvel::ule::ULE for ColorULE {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> Result<(), corvel::ule::UleError> {
        for byte in bytes {
            match *byte {
                0u8 | 1u8 | 5u8 => {}
                _ => return Err(corvel::ule::UleError::parse::<Self>()),
            }
        }
        Ok(())
    }
}

impl corvel::ule::AsULE for Color {
    type ULE = ColorULE;
    fn to_unaligned(self) -> Self::ULE {
        ColorULE(self as u8)
    }
    fn from_unaligned(other: Self::ULE) -> Self {
        unsafe { ::core::mem::transmute::<u8, Self>(other.0) }
    }
}

impl<'a> corvel::maps::CorvelMapKV<'a> for Color {
    type Container = corvel::Corvel<'a, Color>;
    type Slice = corvel::CorvelSlice<Color>;
    type GetType = ColorULE;
    type OwnedType = Color;
}

// --- #[derive(VarULE)] on a transparent one-field struct --------------------------------

#[repr(transparent)]
struct Bytes([u8]);

const __IMPL_VarULE_FOR_Bytes_ULE_SIZE: usize = 0;

unsafe impl corvel::ule::VarULE for Bytes {
    #[inline]
    fn validate_bytes(bytes_one: &[u8]) -> Result<(), corvel::ule::UleError> {
        debug_assert_eq!(ZERO, __IMPL_VarULE_FOR_Bytes_ULE_SIZE);
        let Some(last_field_bytes) = bytes_one.get(ZERO..) else {
            return Err(corvel::ule::UleError::parse::<Self>());
        };
        const ZERO: usize = 0;
        <[u8] as corvel::ule::VarULE>::validate_bytes(last_field_bytes)?;
        Ok(())
    }
    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        let unsized_bytes = bytes.get_unchecked(__IMPL_VarULE_FOR_Bytes_ULE_SIZE..);
        let unsized_ref = <[u8] as corvel::ule::VarULE>::from_bytes_unchecked(unsized_bytes);
        let (_ptr, metadata) = ::core::mem::transmute::<&[u8], (usize, usize)>(unsized_ref);
        let entire_struct_as_slice: *const [u8] =
            ::core::ptr::slice_from_raw_parts(bytes.as_ptr(), metadata);
        &*(entire_struct_as_slice as *const Self)
    }
}

// --- #[make_varule(FooULE)] #[corvel::derive(Serialize, Deserialize, Debug, Hash)] ------
// on a struct with one unsized field

#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub struct Foo<'a> {
    a: u32,
    name: Cow<'a, str>,
}

// The user's own serde impls (as a pair), which the companion's impls build on.
#[cfg(feature = "serde")]
impl serde::Serialize for Foo<'_> {
    fn serialize<S: serde::Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        (self.a, &*self.name).serialize(serializer)
    }
}

#[cfg(feature = "serde")]
impl<'de> serde::Deserialize<'de> for Foo<'_> {
    fn deserialize<D: serde::Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        let (a, name) = <(u32, String)>::deserialize(deserializer)?;
        Ok(Foo { a, name: Cow::Owned(name) })
    }
}

#[repr(C, packed)]
#[doc = "[`VarULE`](corvel::ule::VarULE) type for [`Foo`]. See [`Foo`] for documentation."]
#[allow(missing_docs)]
pub struct FooULE {
    a: <u32 as corvel::ule::AsULE>::ULE,
    name: str,
}

unsafe impl<'a> corvel::ule::EncodeAsVarULE<FooULE> for Foo<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
        unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        ::core::mem::size_of::<<u32 as corvel::ule::AsULE>::ULE>()
            + <str as corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.name,)
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        debug_assert_eq!(self.encode_var_ule_len(), dst.len());
        const ZERO: usize = 0;
        ;
        const SIZE_0: usize = ::core::mem::size_of::<<u32 as corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[ZERO..ZERO + SIZE_0];
        let unaligned = corvel::ule::AsULE::to_unaligned(self.a);
        let unaligned_slice = &[unaligned];
        let src = <<u32 as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
        out.copy_from_slice(src);
        ;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[OFFSET_0..];
        <str as corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_write(&*self.name, out)
    }
}

unsafe impl<'a> corvel::ule::EncodeAsVarULE<FooULE> for &'_ Foo<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
        unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        (**self).encode_var_ule_len()
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        (**self).encode_var_ule_write(dst)
    }
}

impl<'a> corvel::__corvel_internal_reexport::Tavlin<'a, FooULE> for Foo<'a> {
    fn tavlin_borrow(other: &'a FooULE) -> Self {
        Self {
            a: <u32 as corvel::ule::AsULE>::from_unaligned(other.a),
            name: <Cow<'a, str> as corvel::__corvel_internal_reexport::Tavlin<'a, str>>::tavlin_borrow(&other.name),
        }
    }
}

impl<'a> From<&'a FooULE> for Foo<'a> {
    fn from(other: &'a FooULE) -> Self {
        <Self as corvel::__corvel_internal_reexport::Tavlin<'a, FooULE>>::tavlin_borrow(other)
    }
}

const __IMPL_VarULE_FOR_FooULE_ULE_SIZE: usize = 0 + ::core::mem::size_of::<<u32 as corvel::ule::AsULE>::ULE>();

unsafe impl corvel::ule::VarULE for FooULE {
    #[inline]
    fn validate_bytes(bytes_one: &[u8]) -> Result<(), corvel::ule::UleError> {
        debug_assert_eq!(OFFSET_0, __IMPL_VarULE_FOR_FooULE_ULE_SIZE);
        let Some(last_field_bytes) = bytes_one.get(OFFSET_0..) else {
            return Err(corvel::ule::UleError::parse::<Self>());
        };
        const ZERO: usize = 0;
        ;
        const SIZE_0: usize = ::core::mem::size_of::<<u32 as corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        if let Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
            <<u32 as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::validate_bytes(bytes)?;
        } else {
            return Err(corvel::ule::UleError::parse::<Self>());
        }
        ;
        <str as corvel::ule::VarULE>::validate_bytes(last_field_bytes)?;
        Ok(())
    }
    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        let unsized_bytes = bytes.get_unchecked(__IMPL_VarULE_FOR_FooULE_ULE_SIZE..);
        let unsized_ref = <str as corvel::ule::VarULE>::from_bytes_unchecked(unsized_bytes);
        let (_ptr, metadata) = ::core::mem::transmute::<&str, (usize, usize)>(unsized_ref);
        let entire_struct_as_slice: *const [u8] =
            ::core::ptr::slice_from_raw_parts(bytes.as_ptr(), metadata);
        &*(entire_struct_as_slice as *const Self)
    }
}

impl core::cmp::PartialOrd for FooULE {
    fn partial_cmp(&self, other: &Self) -> Option<core::cmp::Ordering> {
        Some(self.cmp(other))
    }
}

impl core::cmp::Ord for FooULE {
    fn cmp(&self, other: &Self) -> core::cmp::Ordering {
        let this = <Foo as corvel::__corvel_internal_reexport::Tavlin<FooULE>>::tavlin_borrow(self);
        let other = <Foo as corvel::__corvel_internal_reexport::Tavlin<FooULE>>::tavlin_borrow(other);
        <Foo as core::cmp::Ord>::cmp(&this, &other)
    }
}

impl core::cmp::PartialEq for FooULE {
    fn eq(&self, other: &Self) -> bool {
        <Self as corvel::ule::VarULE>::as_bytes(&self) == <Self as corvel::ule::VarULE>::as_bytes(&other)
    }
}

impl core::cmp::Eq for FooULE {}

impl<'a> corvel::maps::CorvelMapKV<'a> for FooULE {
    type Container = corvel::VarCorvel<'a, FooULE>;
    type Slice = corvel::VarCorvelSlice<FooULE>;
    type GetType = FooULE;
    type OwnedType = corvel::__corvel_internal_reexport::boxed::Box<FooULE>;
}

#[cfg(feature = "serde")]
impl corvel::__corvel_internal_reexport::serde::Serialize for FooULE {
    fn serialize<S>(&self, serializer: S) -> Result<S::Ok, S::Error>
    where
        S: corvel::__corvel_internal_reexport::serde::Serializer,
    {
        if serializer.is_human_readable() {
            let this = <Foo as corvel::__corvel_internal_reexport::Tavlin<FooULE>>::tavlin_borrow(self);
            <Foo as corvel::__corvel_internal_reexport::serde::Serialize>::serialize(&this, serializer)
        } else {
            serializer.serialize_bytes(corvel::ule::VarULE::as_bytes(self))
        }
    }
}

#[cfg(feature = "serde")]
impl<'de> corvel::__corvel_internal_reexport::serde::Deserialize<'de>
    for corvel::__corvel_internal_reexport::boxed::Box<FooULE>
{
    fn deserialize<D>(deserializer: D) -> Result<Self, D::Error>
    where
        D: corvel::__corvel_internal_reexport::serde::Deserializer<'de>,
    {
        if deserializer.is_human_readable() {
            let this = <Foo as corvel::__corvel_internal_reexport::serde::Deserialize>::deserialize(deserializer)?;
            Ok(corvel::ule::encode_varule_to_box(&this))
        } else {
            let deserialized = <&FooULE>::deserialize(deserializer)?;
            Ok(corvel::ule::VarULE::to_boxed(deserialized))
        }
    }
}

#[cfg(feature = "serde")]
impl<'a, 'de: 'a> corvel::__corvel_internal_reexport::serde::Deserialize<'de> for &'a FooULE {
    fn deserialize<D>(deserializer: D) -> Result<Self, D::Error>
    where
        D: corvel::__corvel_internal_reexport::serde::Deserializer<'de>,
    {
        if !deserializer.is_human_readable() {
            let bytes = <&[u8]>::deserialize(deserializer)?;
            <FooULE as corvel::ule::VarULE>::parse_bytes(bytes)
                .map_err(corvel::__corvel_internal_reexport::serde::de::Error::custom)
        } else {
            Err(corvel::__corvel_internal_reexport::serde::de::Error::custom(
                "&FooULE can only deserialize in zero-copy ways",
            ))
        }
    }
}

impl core::fmt::Debug for FooULE {
    fn fmt(&self, f: &mut core::fmt::Formatter) -> core::fmt::Result {
        let this = <Foo as corvel::__corvel_internal_reexport::Tavlin<FooULE>>::tavlin_borrow(self);
        <Foo as core::fmt::Debug>::fmt(&this, f)
    }
}

impl corvel::__corvel_internal_reexport::borrow::ToOwned for FooULE {
    type Owned = corvel::__corvel_internal_reexport::boxed::Box<Self>;
    fn to_owned(&self) -> Self::Owned {
        corvel::ule::encode_varule_to_box(self)
    }
}

#[expect(clippy::derive_hash_xor_eq)]
impl core::hash::Hash for FooULE {
    fn hash<H>(&self, state: &mut H)
    where
        H: core::hash::Hasher,
    {
        state.write(<FooULE as corvel::ule::VarULE>::as_bytes(&self));
    }
}

// --- #[make_varule(RecordULE)] on a struct with several unsized fields ------------------
// and #[corvel::format(corvel::vecs::Index8)] on a tuple struct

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
    pub id: <u16 as corvel::ule::AsULE>::ULE,
    flag: <bool as corvel::ule::AsULE>::ULE,
    unsized_fields: corvel::ule::MultiFieldsULE::<5usize, corvel::vecs::Index16>,
}

impl RecordULE {
    #[doc = "Access the VarULE type behind the unsized `name` field"]
    pub fn name<'a>(&'a self) -> &'a str {
        unsafe { self.unsized_fields.get_field::<str>(0usize) }
    }
    #[doc = "Access the VarULE type behind the unsized `values` field"]
    pub fn values<'a>(&'a self) -> &'a corvel::CorvelSlice<u32> {
        unsafe { self.unsized_fields.get_field::<corvel::CorvelSlice<u32>>(1usize) }
    }
    #[doc = "Access the VarULE type behind the unsized `tags` field"]
    pub fn tags<'a>(&'a self) -> &'a corvel::VarCorvelSlice<str> {
        unsafe { self.unsized_fields.get_field::<corvel::VarCorvelSlice<str>>(2usize) }
    }
    #[doc = "Access the VarULE type behind the unsized `blob` field"]
    pub fn blob<'a>(&'a self) -> &'a [u8] {
        unsafe { self.unsized_fields.get_field::<[u8]>(3usize) }
    }
    #[doc = "Access the VarULE type behind the unsized `alias` field"]
    pub fn alias<'a>(&'a self) -> &'a str {
        unsafe { self.unsized_fields.get_field::<str>(4usize) }
    }
}

unsafe impl<'a> corvel::ule::EncodeAsVarULE<RecordULE> for Record<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
        unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        ::core::mem::size_of::<<u16 as corvel::ule::AsULE>::ULE>()
            + ::core::mem::size_of::<<bool as corvel::ule::AsULE>::ULE>()
            + corvel::ule::MultiFieldsULE::<5usize, corvel::vecs::Index16>::compute_encoded_len_for([
                <str as corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.name,),
                <corvel::CorvelSlice<u32> as corvel::ule::EncodeAsVarULE<corvel::CorvelSlice<u32>>>::encode_var_ule_len(&*self.values,),
                <corvel::VarCorvelSlice<str> as corvel::ule::EncodeAsVarULE<corvel::VarCorvelSlice<str>>>::encode_var_ule_len(&*self.tags,),
                <[u8] as corvel::ule::EncodeAsVarULE<[u8]>>::encode_var_ule_len(&*self.blob,),
                <str as corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.alias,)
            ])
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        debug_assert_eq!(self.encode_var_ule_len(), dst.len());
        const ZERO: usize = 0;
        ;
        const SIZE_0: usize = ::core::mem::size_of::<<u16 as corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[ZERO..ZERO + SIZE_0];
        let unaligned = corvel::ule::AsULE::to_unaligned(self.id);
        let unaligned_slice = &[unaligned];
        let src = <<u16 as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
        out.copy_from_slice(src);
        ;
        ;
        const SIZE_1: usize = ::core::mem::size_of::<<bool as corvel::ule::AsULE>::ULE>();
        const OFFSET_1: usize = OFFSET_0 + SIZE_1;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[OFFSET_0..OFFSET_0 + SIZE_1];
        let unaligned = corvel::ule::AsULE::to_unaligned(self.flag);
        let unaligned_slice = &[unaligned];
        let src = <<bool as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
        out.copy_from_slice(src);
        ;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[OFFSET_1..];
        let lengths = [
            <str as corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.name,),
            <corvel::CorvelSlice<u32> as corvel::ule::EncodeAsVarULE<corvel::CorvelSlice<u32>>>::encode_var_ule_len(&*self.values,),
            <corvel::VarCorvelSlice<str> as corvel::ule::EncodeAsVarULE<corvel::VarCorvelSlice<str>>>::encode_var_ule_len(&*self.tags,),
            <[u8] as corvel::ule::EncodeAsVarULE<[u8]>>::encode_var_ule_len(&*self.blob,),
            <str as corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.alias,)
        ];
        let mut multi = corvel::ule::MultiFieldsULE::<5usize, corvel::vecs::Index16>::new_from_lengths_partially_initialized(lengths, out);
        unsafe {
            multi.set_field_at::<str, str>(0usize, &*self.name);
            multi.set_field_at::<corvel::CorvelSlice<u32>, corvel::CorvelSlice<u32>>(1usize, &*self.values);
            multi.set_field_at::<corvel::VarCorvelSlice<str>, corvel::VarCorvelSlice<str>>(2usize, &*self.tags);
            multi.set_field_at::<[u8], [u8]>(3usize, &*self.blob);
            multi.set_field_at::<str, str>(4usize, &*self.alias);
        }
    }
}

unsafe impl<'a> corvel::ule::EncodeAsVarULE<RecordULE> for &'_ Record<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
        unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        (**self).encode_var_ule_len()
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        (**self).encode_var_ule_write(dst)
    }
}

impl<'a> corvel::__corvel_internal_reexport::Tavlin<'a, RecordULE> for Record<'a> {
    fn tavlin_borrow(other: &'a RecordULE) -> Self {
        Self {
            id: <u16 as corvel::ule::AsULE>::from_unaligned(other.id),
            flag: <bool as corvel::ule::AsULE>::from_unaligned(other.flag),
            name: <Cow<'a, str> as corvel::__corvel_internal_reexport::Tavlin<'a, str>>::tavlin_borrow(&other.name()),
            values: <Corvel<'a, u32> as corvel::__corvel_internal_reexport::Tavlin<'a, corvel::CorvelSlice<u32>>>::tavlin_borrow(&other.values()),
            tags: <VarCorvel<'a, str> as corvel::__corvel_internal_reexport::Tavlin<'a, corvel::VarCorvelSlice<str>>>::tavlin_borrow(&other.tags()),
            blob: <VarCorvelCow<'a, [u8]> as corvel::__corvel_internal_reexport::Tavlin<'a, [u8]>>::tavlin_borrow(&other.blob()),
            alias: <&'a str as corvel::__corvel_internal_reexport::Tavlin<'a, str>>::tavlin_borrow(&other.alias()),
        }
    }
}

impl<'a> From<&'a RecordULE> for Record<'a> {
    fn from(other: &'a RecordULE) -> Self {
        <Self as corvel::__corvel_internal_reexport::Tavlin<'a, RecordULE>>::tavlin_borrow(other)
    }
}

const __IMPL_VarULE_FOR_RecordULE_ULE_SIZE: usize = 0
    + ::core::mem::size_of::<<u16 as corvel::ule::AsULE>::ULE>()
    + ::core::mem::size_of::<<bool as corvel::ule::AsULE>::ULE>();

unsafe impl corvel::ule::VarULE for RecordULE {
    #[inline]
    fn validate_bytes(bytes_one: &[u8]) -> Result<(), corvel::ule::UleError> {
        debug_assert_eq!(OFFSET_1, __IMPL_VarULE_FOR_RecordULE_ULE_SIZE);
        let Some(last_field_bytes) = bytes_one.get(OFFSET_1..) else {
            return Err(corvel::ule::UleError::parse::<Self>());
        };
        const ZERO: usize = 0;
        ;
        const SIZE_0: usize = ::core::mem::size_of::<<u16 as corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        if let Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
            <<u16 as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::validate_bytes(bytes)?;
        } else {
            return Err(corvel::ule::UleError::parse::<Self>());
        }
        ;
        ;
        const SIZE_1: usize = ::core::mem::size_of::<<bool as corvel::ule::AsULE>::ULE>();
        const OFFSET_1: usize = OFFSET_0 + SIZE_1;
        if let Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
            <<bool as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::validate_bytes(bytes)?;
        } else {
            return Err(corvel::ule::UleError::parse::<Self>());
        }
        ;
        let multi = corvel::ule::MultiFieldsULE::<5usize, corvel::vecs::Index16>::parse_bytes(last_field_bytes)?;
        unsafe {
            multi.validate_field::<str>(0usize)?;
            multi.validate_field::<corvel::CorvelSlice<u32>>(1usize)?;
            multi.validate_field::<corvel::VarCorvelSlice<str>>(2usize)?;
            multi.validate_field::<[u8]>(3usize)?;
            multi.validate_field::<str>(4usize)?;
        }
        Ok(())
    }
    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        let unsized_bytes = bytes.get_unchecked(__IMPL_VarULE_FOR_RecordULE_ULE_SIZE..);
        let unsized_ref = <corvel::ule::MultiFieldsULE::<5usize, corvel::vecs::Index16> as corvel::ule::VarULE>::from_bytes_unchecked(unsized_bytes);
        let (_ptr, metadata) = ::core::mem::transmute::<&corvel::ule::MultiFieldsULE::<5usize, corvel::vecs::Index16>, (usize, usize)>(unsized_ref);
        let entire_struct_as_slice: *const [u8] =
            ::core::ptr::slice_from_raw_parts(bytes.as_ptr(), metadata);
        &*(entire_struct_as_slice as *const Self)
    }
}

impl core::cmp::PartialEq for RecordULE {
    fn eq(&self, other: &Self) -> bool {
        <Self as corvel::ule::VarULE>::as_bytes(&self) == <Self as corvel::ule::VarULE>::as_bytes(&other)
    }
}

impl core::cmp::Eq for RecordULE {}

impl<'a> corvel::maps::CorvelMapKV<'a> for RecordULE {
    type Container = corvel::VarCorvel<'a, RecordULE>;
    type Slice = corvel::VarCorvelSlice<RecordULE>;
    type GetType = RecordULE;
    type OwnedType = corvel::__corvel_internal_reexport::boxed::Box<RecordULE>;
}

impl corvel::__corvel_internal_reexport::borrow::ToOwned for RecordULE {
    type Owned = corvel::__corvel_internal_reexport::boxed::Box<Self>;
    fn to_owned(&self) -> Self::Owned {
        corvel::ule::encode_varule_to_box(self)
    }
}

/// A tuple struct in the narrowest format: `#[corvel::format(corvel::vecs::Index8)]`.
#[derive(Clone, Debug, PartialEq)]
pub struct Tiny<'a>(u8, Cow<'a, [u8]>, Cow<'a, str>);

#[repr(C, packed)]
#[allow(missing_docs)]
pub struct TinyULE(<u8 as corvel::ule::AsULE>::ULE, corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>);

impl TinyULE {
    pub fn field_1<'a>(&'a self) -> &'a [u8] {
        unsafe { self.1.get_field::<[u8]>(0usize) }
    }
    pub fn field_2<'a>(&'a self) -> &'a str {
        unsafe { self.1.get_field::<str>(1usize) }
    }
}

unsafe impl<'a> corvel::ule::EncodeAsVarULE<TinyULE> for Tiny<'a> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
        unreachable!("other two methods implemented")
    }
    fn encode_var_ule_len(&self) -> usize {
        ::core::mem::size_of::<<u8 as corvel::ule::AsULE>::ULE>()
            + corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>::compute_encoded_len_for([
                <[u8] as corvel::ule::EncodeAsVarULE<[u8]>>::encode_var_ule_len(&*self.1,),
                <str as corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.2,)
            ])
    }
    fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
        debug_assert_eq!(self.encode_var_ule_len(), dst.len());
        const ZERO: usize = 0;
        ;
        const SIZE_0: usize = ::core::mem::size_of::<<u8 as corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[ZERO..ZERO + SIZE_0];
        let unaligned = corvel::ule::AsULE::to_unaligned(self.0);
        let unaligned_slice = &[unaligned];
        let src = <<u8 as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
        out.copy_from_slice(src);
        ;
        #[expect(clippy::indexing_slicing)]
        let out = &mut dst[OFFSET_0..];
        let lengths = [
            <[u8] as corvel::ule::EncodeAsVarULE<[u8]>>::encode_var_ule_len(&*self.1,),
            <str as corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.2,)
        ];
        let mut multi = corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>::new_from_lengths_partially_initialized(lengths, out);
        unsafe {
            multi.set_field_at::<[u8], [u8]>(0usize, &*self.1);
            multi.set_field_at::<str, str>(1usize, &*self.2);
        }
    }
}

impl<'a> corvel::__corvel_internal_reexport::Tavlin<'a, TinyULE> for Tiny<'a> {
    fn tavlin_borrow(other: &'a TinyULE) -> Self {
        Self(
            <u8 as corvel::ule::AsULE>::from_unaligned(other.0),
            <Cow<'a, [u8]> as corvel::__corvel_internal_reexport::Tavlin<'a, [u8]>>::tavlin_borrow(&other.field_1()),
            <Cow<'a, str> as corvel::__corvel_internal_reexport::Tavlin<'a, str>>::tavlin_borrow(&other.field_2()),
        )
    }
}

const __IMPL_VarULE_FOR_TinyULE_ULE_SIZE: usize = 0 + ::core::mem::size_of::<<u8 as corvel::ule::AsULE>::ULE>();

unsafe impl corvel::ule::VarULE for TinyULE {
    #[inline]
    fn validate_bytes(bytes_one: &[u8]) -> Result<(), corvel::ule::UleError> {
        debug_assert_eq!(OFFSET_0, __IMPL_VarULE_FOR_TinyULE_ULE_SIZE);
        let Some(last_field_bytes) = bytes_one.get(OFFSET_0..) else {
            return Err(corvel::ule::UleError::parse::<Self>());
        };
        const ZERO: usize = 0;
        ;
        const SIZE_0: usize = ::core::mem::size_of::<<u8 as corvel::ule::AsULE>::ULE>();
        const OFFSET_0: usize = ZERO + SIZE_0;
        if let Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
            <<u8 as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::validate_bytes(bytes)?;
        } else {
            return Err(corvel::ule::UleError::parse::<Self>());
        }
        ;
        let multi = corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>::parse_bytes(last_field_bytes)?;
        unsafe {
            multi.validate_field::<[u8]>(0usize)?;
            multi.validate_field::<str>(1usize)?;
        }
        Ok(())
    }
    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        let unsized_bytes = bytes.get_unchecked(__IMPL_VarULE_FOR_TinyULE_ULE_SIZE..);
        let unsized_ref = <corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8> as corvel::ule::VarULE>::from_bytes_unchecked(unsized_bytes);
        let (_ptr, metadata) = ::core::mem::transmute::<&corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index8>, (usize, usize)>(unsized_ref);
        let entire_struct_as_slice: *const [u8] =
            ::core::ptr::slice_from_raw_parts(bytes.as_ptr(), metadata);
        &*(entire_struct_as_slice as *const Self)
    }
}

// --- behaviour of the expansions above ---------------------------------------------------

fn hash_of<T: Hash + ?Sized>(value: &T) -> u64 {
    let mut hasher = DefaultHasher::new();
    value.hash(&mut hasher);
    hasher.finish()
}

fn sample_record() -> Record<'static> {
    Record {
        id: 0xbeef,
        name: Cow::Borrowed("record"),
        values: Corvel::from([1u32, 2, 0xffff_ffff]),
        tags: VarCorvel::from(&["a", "", "long tag"][..]),
        flag: true,
        blob: VarCorvelCow::new_borrowed(&[0xff, 0x00][..]),
        alias: "rec",
    }
}

#[test]
fn derived_ule_validates_every_field() {
    let pairs = [Pair { a: 1, b: [2, 3, 4] }, Pair { a: 5, b: [6, 7, 8] }];
    let bytes = Pair::slice_as_bytes(&pairs);
    assert_eq!(bytes, &[1, 2, 3, 4, 5, 6, 7, 8]);
    assert_eq!(Pair::parse_bytes(bytes).unwrap(), &pairs);
    assert_eq!(Pair::parse_bytes(&bytes[..7]), Err(UleError::length::<Pair>(7)));

    let points = [Point { x: 7, y: 'é' }, Point { x: u32::MAX, y: '\u{10FFFF}' }];
    let corvel: Corvel<Point> = Corvel::from(&points[..]);
    let parsed = Corvel::<Point>::parse_bytes(corvel.as_bytes()).unwrap();
    assert_eq!(parsed.to_vec(), points);
    // A surrogate in the char field of the second point.
    let mut bad = corvel.as_bytes().to_vec();
    bad[11..14].copy_from_slice(&[0x00, 0xd8, 0x00]);
    assert_eq!(
        Corvel::<Point>::parse_bytes(&bad),
        Err(UleError::parse::<corvel::ule::CharULE>())
    );
    let ules = corvel.as_ule_slice();
    assert!(ules[0] < ules[1]);
    assert_eq!(hash_of(&ules[0]), hash_of(&points[0].to_ule_for_test()));
    assert_eq!(format!("{:?}", ules[0]), "Point { x: 7, y: 'é' }");
}

trait ToUleForTest {
    fn to_ule_for_test(self) -> PointULE;
}

impl ToUleForTest for Point {
    fn to_ule_for_test(self) -> PointULE {
        corvel::ule::AsULE::to_unaligned(self)
    }
}

#[test]
fn enum_ule_accepts_only_discriminants() {
    let accepted: Vec<u8> = (0..=255u8).filter(|&b| ColorULE::parse_bytes(&[b]).is_ok()).collect();
    assert_eq!(accepted, [0, 1, 5]);
    let colors: Corvel<Color> = Corvel::from([Color::Blue, Color::Red]);
    assert_eq!(colors.as_bytes(), &[5, 0]);
    assert_eq!(Corvel::<Color>::parse_bytes(&[1, 5]).unwrap().to_vec(), [Color::Green, Color::Blue]);
    assert!(Corvel::<Color>::parse_bytes(&[1, 2]).is_err());
}

#[test]
fn derived_varule_wraps_its_tail() {
    let bytes = Bytes::parse_bytes(&[1, 2, 3]).unwrap();
    assert_eq!(&bytes.0, &[1, 2, 3]);
    assert_eq!(bytes.as_bytes(), &[1, 2, 3]);
    assert_eq!(&bytes.to_boxed().0, &[1, 2, 3]);
}

#[test]
fn single_unsized_field_round_trips() {
    let foo = Foo { a: 0x01020304, name: Cow::Borrowed("héllo") };
    let boxed: Box<FooULE> = encode_varule_to_box(&foo);
    assert_eq!(boxed.as_bytes(), b"\x04\x03\x02\x01h\xc3\xa9llo");
    let parsed = FooULE::parse_bytes(boxed.as_bytes()).unwrap();
    assert_eq!(Foo::from(parsed), foo);
    assert_eq!(format!("{parsed:?}"), format!("{foo:?}"));
    assert_eq!(hash_of(parsed), hash_of(&*boxed));
    let owned: Box<FooULE> = parsed.to_owned();
    assert!(*owned == *parsed);
    // Too short for the sized prefix, then a broken UTF-8 tail.
    assert_eq!(FooULE::parse_bytes(&[1, 2]).err(), Some(UleError::parse::<FooULE>()));
    assert_eq!(FooULE::parse_bytes(b"\0\0\0\0\xff").err(), Some(UleError::parse::<str>()));
    // Ordering follows `Foo`, not the bytes.
    let small: Box<FooULE> = encode_varule_to_box(&Foo { a: 0x100, name: "z".into() });
    let large: Box<FooULE> = encode_varule_to_box(&Foo { a: 0xff, name: "a".into() });
    assert!(small > large);

    let list: VarCorvel<FooULE> = VarCorvel::from(&[foo.clone(), Foo { a: 1, name: "".into() }][..]);
    let reparsed = VarCorvel::<FooULE>::parse_bytes(list.as_bytes()).unwrap();
    assert_eq!(Foo::from(reparsed.get(0).unwrap()), foo);
    assert_eq!(reparsed.get(1).map(|f| Foo::from(f).a), Some(1));
}

#[test]
fn several_unsized_fields_round_trip() {
    let record = sample_record();
    let boxed: Box<RecordULE> = encode_varule_to_box(&&record);
    let parsed = RecordULE::parse_bytes(boxed.as_bytes()).unwrap();
    assert_eq!(Record::from(parsed), record);
    assert_eq!(parsed.tags().get(2), Some("long tag"));
    assert_eq!(parsed.values().get(2), Some(0xffff_ffff));
    // Every field of the tail is validated with its own type.
    let mut bytes = boxed.as_bytes().to_vec();
    let name_at = bytes.windows(6).position(|w| w == b"record").unwrap();
    bytes[name_at] = 0xff;
    assert_eq!(RecordULE::parse_bytes(&bytes).err(), Some(UleError::parse::<str>()));
    // An invalid bool in the sized prefix.
    let mut bytes = boxed.as_bytes().to_vec();
    bytes[2] = 2;
    assert_eq!(RecordULE::parse_bytes(&bytes).err(), Some(UleError::parse::<bool>()));
    // Cutting into any field but the last leaves an offset past the end of the data.
    for end in 0..boxed.as_bytes().len() - "rec".len() {
        assert!(RecordULE::parse_bytes(&boxed.as_bytes()[..end]).is_err(), "{end}");
    }
}

#[test]
fn narrow_tuple_struct_round_trips_and_refuses_overflow() {
    let tiny = Tiny(9, Cow::Borrowed(&[1, 2, 3]), Cow::Borrowed("xyz"));
    let boxed: Box<TinyULE> = encode_varule_to_box(&tiny);
    assert_eq!(boxed.as_bytes(), &[9, 3, 1, 2, 3, b'x', b'y', b'z']);
    assert_eq!(Tiny::tavlin(&boxed), tiny);

    let big = Tiny(0, Cow::Owned(vec![0; 200]), Cow::Owned("y".repeat(56)));
    let result = std::panic::catch_unwind(|| encode_varule_to_box::<_, TinyULE>(&big));
    let message = result.err().and_then(|e| e.downcast::<String>().ok()).unwrap();
    assert!(message.contains("does not fit the Index8 index format"), "{message}");
}

impl<'a> Tiny<'a> {
    fn tavlin(ule: &'a TinyULE) -> Self {
        <Tiny as corvel::__corvel_internal_reexport::Tavlin<TinyULE>>::tavlin_borrow(ule)
    }
}

#[test]
fn map_kv_types_name_the_containers() {
    fn container_of<'a, K: corvel::maps::CorvelMapKV<'a> + ?Sized>(c: K::Container) -> K::Container {
        c
    }
    let points = container_of::<Point>(Corvel::from([Point { x: 1, y: 'a' }]));
    assert_eq!(points.len(), 1);
    let foos = container_of::<FooULE>(VarCorvel::new());
    assert!(foos.is_empty());
    let strings = container_of::<str>(VarCorvel::from(&["a"][..]));
    assert_eq!(strings.get(0), Some("a"));
    let numbers = container_of::<u32>(Corvel::from([1u32]));
    assert_eq!(numbers.get(0), Some(1));
}

#[cfg(feature = "serde")]
#[test]
fn generated_serde_impls_work() {
    let foo = Foo { a: 3, name: Cow::Borrowed("three") };
    let boxed: Box<FooULE> = encode_varule_to_box(&foo);

    let json = serde_json::to_string(&*boxed).unwrap();
    assert_eq!(json, r#"[3,"three"]"#);
    let back: Box<FooULE> = serde_json::from_str(&json).unwrap();
    assert!(*back == *boxed);
    let err = serde_json::from_str::<&FooULE>(&json).unwrap_err().to_string();
    assert!(err.contains("&FooULE can only deserialize in zero-copy ways"), "{err}");

    let bin = bincode::serialize(&*boxed).unwrap();
    let borrowed: &FooULE = bincode::deserialize(&bin).unwrap();
    assert!(*borrowed == *boxed);
    let owned: Box<FooULE> = bincode::deserialize(&bin).unwrap();
    assert!(*owned == *boxed);
    // A broken tail is reported through the deserializer's error.
    let mut broken = bin.clone();
    *broken.last_mut().unwrap() = 0xff;
    let err = bincode::deserialize::<&FooULE>(&broken).unwrap_err().to_string();
    assert!(err.contains("could not parse bytes as type str"), "{err}");
}
