//! The unaligned-data traits and the byte forms of primitive values.
//!
//! A type is "ULE" (unaligned little-endian) when its values are plain bytes with
//! alignment 1 and no padding, so that a slice of them can be reinterpreted from any
//! byte slice whose contents have been validated. [`ULE`] is that property for sized
//! types, [`VarULE`] for unsized ones. [`AsULE`] links an ordinary Rust value (`u32`,
//! `char`, a user struct) to its ULE form, and [`EncodeAsVarULE`] lets a value be written
//! as the bytes of a [`VarULE`] type.

mod encode;
mod enum_byte;
mod error;
mod field_check;
mod multi;
mod option;
mod plain;
mod tavlin;

use alloc::boxed::Box;
use core::mem;
use core::ptr;
use core::slice;

pub use encode::{encode_varule_to_box, try_encode_varule_to_box, EncodeAsVarULE};
pub use enum_byte::EnumByte;
pub use error::UleError;
#[doc(hidden)]
pub use field_check::{__FieldTypeIs, __check, __field_at, __getter_type_is};
pub use multi::MultiFieldsULE;
pub use option::{OptionULE, OptionVarULE};
pub use plain::{CharULE, RawBytesULE};
pub use tavlin::Tavlin;

#[cfg(feature = "derive")]
pub use corvel_derive::{VarULE, ULE};

/// A fixed-size type whose values are plain bytes: alignment 1, no padding, and a
/// validator that recognises exactly the byte patterns that are values of the type.
///
/// A slice of a `ULE` type can then be built from any byte slice that passes
/// [`validate_bytes`](Self::validate_bytes), without copying.
///
/// # Safety
///
/// An implementation must guarantee all of the following; the provided methods and the
/// containers of this crate rely on them for memory safety:
///
/// 1. `Self` has alignment 1 and no padding bytes (every byte of a value is initialised).
/// 2. [`validate_bytes`](Self::validate_bytes) returns `Err` for every slice whose length
///    is not a multiple of `size_of::<Self>()` (for a zero-sized `Self`: for every
///    non-empty slice), and returns `Ok` only if every `size_of::<Self>()`-byte chunk is
///    the byte image of a valid value of `Self`. It never panics.
/// 3. The provided methods are not overridden with ones that behave differently.
/// 4. Equality of values, where `Self` implements `PartialEq`, agrees with equality of
///    their bytes.
///
/// `#[derive(ULE)]` writes implementations that meet these rules for a
/// `#[repr(C, packed)]` or `#[repr(transparent)]` struct whose fields are all `ULE`.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not an unaligned type: it does not implement `corvel::ule::ULE`",
    label = "not an unaligned type",
    note = "fields of `#[derive(ULE)]` and `#[derive(VarULE)]` structs, and the elements of slices \
            stored in place, must be unaligned: `u8`, `i8`, `bool`, arrays of them, \
            `corvel::ule::RawBytesULE<N>`, `corvel::ule::CharULE`, or a type with its own \
            `#[derive(ULE)]` or `#[make_ule]` companion",
    note = "a plain type such as `u16` is stored through its unaligned form: write \
            `<{Self} as corvel::ule::AsULE>::ULE` in a derived struct, and `Corvel<'a, {Self}>` \
            for a list of them in a `#[make_varule]` struct"
)]
pub unsafe trait ULE: Sized + Copy + 'static {
    /// Checks that `bytes` is the byte image of a slice of `Self`: its length is a
    /// multiple of the size of `Self`, and each chunk is a valid value. Returns the
    /// error naming the first problem found; never panics.
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError>;

    /// Validates `bytes` and reinterprets it as a slice of `Self`, without copying.
    /// Returns the validator's error when `bytes` is not a valid image.
    #[inline]
    fn parse_bytes(bytes: &[u8]) -> Result<&[Self], UleError> {
        Self::validate_bytes(bytes)?;
        // SAFETY: the bytes were validated just above.
        Ok(unsafe { Self::from_bytes_unchecked(bytes) })
    }

    /// Reinterprets `bytes` as a slice of `Self`, without validation.
    ///
    /// # Safety
    ///
    /// `bytes` must pass [`validate_bytes`](Self::validate_bytes).
    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &[Self] {
        let len = match mem::size_of::<Self>() {
            0 => 0,
            size => bytes.len() / size,
        };
        // SAFETY: `Self` has alignment 1 (trait rule 1), so every address is aligned for
        // it; the `len` values cover at most `bytes.len()` bytes of the borrowed slice,
        // which the caller guarantees are valid values of `Self` (trait rule 2), and the
        // result borrows from `bytes` for the same lifetime.
        unsafe { slice::from_raw_parts(bytes.as_ptr().cast::<Self>(), len) }
    }

    /// Views a slice of `Self` as its bytes.
    #[inline]
    fn slice_as_bytes(slice: &[Self]) -> &[u8] {
        // SAFETY: `Self` has no padding (trait rule 1), so all `size_of_val(slice)` bytes
        // are initialised; `u8` has alignment 1 and the result borrows from `slice`.
        unsafe { slice::from_raw_parts(slice.as_ptr().cast::<u8>(), mem::size_of_val(slice)) }
    }

    /// Views one value as its bytes.
    #[inline]
    fn as_bytes(&self) -> &[u8] {
        Self::slice_as_bytes(slice::from_ref(self))
    }
}

/// A plain Rust value that has a fixed-size unaligned form, [`Self::ULE`].
///
/// The conversions are total: every value of `Self` has a ULE form, and every valid ULE
/// value converts back. `#[make_ule(Name)]` writes this impl for a user struct or enum.
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no unaligned form: it does not implement `corvel::ule::AsULE`",
    label = "no unaligned form",
    note = "the fields of `#[make_ule]` and the sized fields of `#[make_varule]` need one: \
            `u8` to `u128`, `i8` to `i128`, `bool`, `char`, `f32`, `f64`, arrays and `Option`s \
            of these, and types with their own `#[make_ule]` (for a type of yours, add \
            `#[corvel::make_ule(NameULE)]` to it); `usize` and `isize` have none (store them as \
            `u32`/`u64`, `i32`/`i64`)"
)]
pub trait AsULE: Copy + 'static {
    /// The unaligned byte form of `Self`.
    type ULE: ULE;

    /// Converts the value to its unaligned form.
    fn to_unaligned(self) -> Self::ULE;

    /// Converts an unaligned value back. Never panics for a value that was produced by
    /// [`to_unaligned`](Self::to_unaligned) or read from validated bytes.
    fn from_unaligned(unaligned: Self::ULE) -> Self;
}

/// An unsized type built from a validated byte slice of any length, such as `str`, a
/// slice of a [`ULE`] type, [`CorvelSlice`](crate::CorvelSlice),
/// [`VarCorvelSlice`](crate::VarCorvelSlice) or [`MultiFieldsULE`].
///
/// A reference to a `VarULE` value always covers exactly the bytes it was made from.
///
/// # Safety
///
/// An implementation must guarantee all of the following; the provided methods, the
/// containers of this crate and [`encode_varule_to_box`] rely on them for memory safety:
///
/// 1. `Self` has alignment 1 and no padding bytes, and has no drop glue.
/// 2. [`validate_bytes`](Self::validate_bytes) returns `Ok` only if the slice is the byte
///    image of a valid value of `Self`, and never panics.
/// 3. [`from_bytes_unchecked`](Self::from_bytes_unchecked) returns, for validated
///    `bytes`, a reference with the same address as `bytes` whose
///    `size_of_val` is `bytes.len()`.
/// 4. The provided methods are not overridden with ones that behave differently.
/// 5. Equality of values, where `Self` implements `PartialEq`, agrees with equality of
///    their bytes.
///
/// `#[derive(VarULE)]` writes implementations that meet these rules for a
/// `#[repr(C, packed)]` or `#[repr(transparent)]` struct whose last field is `VarULE`
/// and whose other fields are `ULE`. Its reference is made from the pointer metadata of
/// the last field, so every unsized type of this crate is a slice-like type whose
/// metadata is an element count.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not an unsized unaligned type: it does not implement \
               `corvel::ule::VarULE`",
    label = "not an unsized unaligned type",
    note = "the last field of a `#[derive(VarULE)]` struct must be one: `str`, a slice of an \
            unaligned type (`[u8]`, `[<u16 as corvel::ule::AsULE>::ULE]`), \
            `corvel::CorvelSlice<T>`, `corvel::VarCorvelSlice<T>`, or a type with its own \
            `#[derive(VarULE)]` or `#[make_varule]` companion"
)]
pub unsafe trait VarULE: 'static {
    /// Checks that `bytes` is the byte image of a value of `Self`. Returns an error naming
    /// the problem found; never panics.
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError>;

    /// Reinterprets `bytes` as a value of `Self`, without validation.
    ///
    /// # Safety
    ///
    /// `bytes` must pass [`validate_bytes`](Self::validate_bytes).
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self;

    /// Validates `bytes` and reinterprets it as a value of `Self`, without copying.
    /// Returns the validator's error when `bytes` is not a valid image.
    #[inline]
    fn parse_bytes(bytes: &[u8]) -> Result<&Self, UleError> {
        Self::validate_bytes(bytes)?;
        // SAFETY: the bytes were validated just above.
        Ok(unsafe { Self::from_bytes_unchecked(bytes) })
    }

    /// The bytes of the value; parsing them gives an equal value back.
    #[inline]
    fn as_bytes(&self) -> &[u8] {
        // SAFETY: `Self` has no padding (trait rule 1), so the `size_of_val(self)` bytes
        // at its address are initialised, and they stay borrowed with `self`.
        unsafe { slice::from_raw_parts((self as *const Self).cast::<u8>(), mem::size_of_val(self)) }
    }

    /// Copies the value into a new box.
    #[inline]
    fn to_boxed(&self) -> Box<Self> {
        let bytes: Box<[u8]> = Box::from(self.as_bytes());
        // SAFETY: the bytes are a copy of the bytes of a value of `Self`, which pass the
        // validator of `Self` (trait rule 3 makes `as_bytes` cover exactly them).
        unsafe { box_from_bytes_unchecked(bytes) }
    }
}

/// Turns validated bytes into a box of `V`, reusing the allocation.
///
/// # Safety
///
/// `bytes` must pass `V::validate_bytes`.
pub(crate) unsafe fn box_from_bytes_unchecked<V: VarULE + ?Sized>(bytes: Box<[u8]>) -> Box<V> {
    let raw: *mut [u8] = Box::into_raw(bytes);
    // SAFETY: `raw` comes from a live box, so it points to initialised bytes; the shared
    // reborrow ends before the allocation is used again. The caller guarantees that the
    // bytes pass the validator of `V`.
    let shaped: *const V = unsafe { V::from_bytes_unchecked(&*raw) };
    // `shaped` has the address and size of the allocation but the permissions of a
    // shared reborrow; the box must be rebuilt from the box's own pointer. So the data
    // pointer of `shaped` is replaced by `raw`, keeping the metadata of `shaped`.
    let mut owned = shaped as *mut V;
    let before = owned;
    // SAFETY: a pointer to an unsized type starts with its data pointer (the layout the
    // compiler gives every wide pointer), so this writes the data address into the first
    // word of the local `owned`. Both addresses are equal (`VarULE` rule 3), so no bit of
    // the pointer changes, only the allocation it may be used for; the equality check
    // below confirms that address and metadata are unchanged.
    unsafe {
        ptr::addr_of_mut!(owned)
            .cast::<*mut u8>()
            .write(raw.cast::<u8>())
    };
    assert!(ptr::eq(before, owned), "wide pointer layout changed");
    // SAFETY: `owned` points to the allocation made by `Box<[u8]>` for `bytes.len()`
    // bytes with alignment 1. `V` has alignment 1 and `size_of_val` equal to that length
    // (`VarULE` rules 1 and 3), so the layout a `Box<V>` frees with is the one the
    // allocation was made with, and the bytes are a valid `V`.
    unsafe { Box::from_raw(owned) }
}

// SAFETY: `str` has alignment 1 and no padding, and no drop glue; `from_utf8` accepts
// exactly the valid UTF-8 slices, which are the valid `str` values; the reference keeps
// the address and the byte length of `bytes`.
unsafe impl VarULE for str {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        match core::str::from_utf8(bytes) {
            Ok(_) => Ok(()),
            Err(_) => Err(UleError::parse::<str>()),
        }
    }

    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        // SAFETY: the caller guarantees that `bytes` passed `validate_bytes`, so it is
        // valid UTF-8.
        unsafe { core::str::from_utf8_unchecked(bytes) }
    }
}

// SAFETY: `T: ULE` has alignment 1, no padding and no drop glue (it is `Copy`), so a
// slice of it has the same properties; the validator is the element type's, which
// checks the length and every element; the reference from `ULE::from_bytes_unchecked`
// keeps the address, and covers `bytes.len()` bytes because the validated length is a
// multiple of the element size.
unsafe impl<T: ULE> VarULE for [T] {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        T::validate_bytes(bytes)
    }

    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        // SAFETY: the caller guarantees that `bytes` passed `T::validate_bytes`.
        unsafe { T::from_bytes_unchecked(bytes) }
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use alloc::string::String;

    #[test]
    fn boxes_keep_their_contents() {
        let s: &str = "héllo";
        let boxed: Box<str> = s.to_boxed();
        assert_eq!(&*boxed, s);
        let empty: Box<str> = "".to_boxed();
        assert_eq!(&*empty, "");
        let raw: &[RawBytesULE<2>] = &[RawBytesULE([1, 2]), RawBytesULE([3, 4])];
        let boxed = raw.to_boxed();
        assert_eq!(&*boxed, raw);
        let owned: String = String::from(&*"abc".to_boxed());
        assert_eq!(owned, "abc");
    }

    #[test]
    fn str_validation_rejects_broken_utf8() {
        assert!(<str as VarULE>::parse_bytes(b"plain").is_ok());
        for bad in [&[0xff][..], &[0xc3], &[0xe2, 0x82], &[0xed, 0xa0, 0x80]] {
            assert_eq!(
                <str as VarULE>::parse_bytes(bad),
                Err(UleError::parse::<str>())
            );
        }
    }
}
