//! What a derive reads is not always what the compiler builds: an attribute macro after the
//! derive changes the struct after the derive has read it, a type macro can expand
//! differently at each mention, and a constant in an array length can be shadowed by a
//! constant of the generated validator. The generated code checks at build time that the
//! struct's layout is the one it was written for.
//!
//! Without features this crate holds look-alikes that are fine and must build and behave;
//! each feature adds one struct that must fail to build (`../run.sh` checks both).

#![allow(dead_code)]

use layout_macros::add_bool_field;

/// The attribute macro runs first, so the derive reads the added field.
#[add_bool_field]
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
pub struct AddedBefore {
    pub a: bool,
}

/// The same for an unsized struct.
#[layout_macros::insert_bool_before_last]
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
pub struct InsertedBefore {
    pub a: u8,
    pub rest: [u8],
}

/// A constant that is not one of the derives' own names, in an array length.
const LEN: usize = 2;

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
pub struct Sized2 {
    pub a: [bool; LEN],
}

#[cfg(feature = "added_after")]
#[derive(corvel::ule::ULE, Clone, Copy)]
#[add_bool_field]
#[repr(C, packed)]
pub struct AddedAfter {
    pub a: bool,
}

#[cfg(feature = "inserted_after")]
#[derive(corvel::ule::VarULE)]
#[layout_macros::insert_bool_before_last]
#[repr(C, packed)]
pub struct InsertedAfter {
    pub a: u8,
    pub rest: [u8],
}

/// The attribute macro runs first, so the derive reads the fields in their new order.
#[layout_macros::swap_first_two_fields]
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
pub struct SwappedBefore {
    pub a: u8,
    pub flag: bool,
}

/// The same fields, types and sizes, in another order: a validator reading `flag` at offset 1
/// would accept `[2, 0]`, whose `flag` is the byte 2.
#[cfg(feature = "swapped_after")]
#[derive(corvel::ule::ULE, Clone, Copy)]
#[layout_macros::swap_first_two_fields]
#[repr(C, packed)]
pub struct SwappedAfter {
    pub a: u8,
    pub flag: bool,
}

/// The same for the sized fields of an unsized struct, whose last field stays in place.
#[cfg(feature = "swapped_after_varule")]
#[derive(corvel::ule::VarULE)]
#[layout_macros::swap_first_two_fields]
#[repr(C, packed)]
pub struct SwappedAfterVar {
    pub a: u8,
    pub flag: bool,
    pub rest: [u8],
}

/// The same fields at the same offsets with alignment 2: a slice of them would be made from
/// bytes at any address.
#[cfg(feature = "aligned_after")]
#[derive(corvel::ule::ULE, Clone, Copy)]
#[layout_macros::packed_to_align_two]
#[repr(C, packed)]
pub struct AlignedAfter {
    pub a: u8,
    pub b: u8,
}

#[cfg(feature = "aligned_after_varule")]
#[derive(corvel::ule::VarULE)]
#[layout_macros::packed_to_align_two]
#[repr(C, packed)]
pub struct AlignedAfterVar {
    pub a: u8,
    pub b: u8,
    pub rest: [u8],
}

#[cfg(feature = "counted_type")]
#[derive(corvel::ule::ULE, Copy)]
#[repr(C, packed)]
pub struct Counted {
    pub a: layout_macros::counted!(),
}
#[cfg(feature = "counted_type")]
impl Clone for Counted {
    fn clone(&self) -> Self {
        *self
    }
}

#[cfg(any(feature = "shadowed_offset", feature = "shadowed_offset_varule"))]
const OFFSET_0: usize = 5;

#[cfg(feature = "shadowed_offset")]
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
pub struct Shadowed {
    pub a: [u8; 3],
    pub b: [bool; OFFSET_0],
}

#[cfg(feature = "shadowed_offset_varule")]
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
pub struct ShadowedTail {
    pub a: [u8; 3],
    pub b: [bool; OFFSET_0],
    pub rest: str,
}

// A constant named like one the validators declare. Each struct below compensates with a
// second field, so that the sizes add up and only the field types tell the views apart.
#[cfg(any(
    feature = "shadowed_zero",
    feature = "shadowed_zero_varule",
    feature = "shadowed_zero_make_ule",
    feature = "shadowed_zero_tail",
    feature = "shadowed_zero_multi"
))]
const ZERO: usize = 1;

#[cfg(feature = "shadowed_zero")]
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
pub struct ShadowedZero {
    pub flag: [bool; ZERO],
    pub pad: [u8; 1 - ZERO],
}

#[cfg(feature = "shadowed_zero_varule")]
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
pub struct ShadowedZeroVar {
    pub flag: [bool; ZERO],
    pub pad: [u8; 1 - ZERO],
    pub rest: [u8],
}

#[cfg(feature = "shadowed_zero_make_ule")]
#[corvel::make_ule(ShadowedZeroULE)]
#[derive(Clone, Copy, PartialEq, Eq, PartialOrd, Ord)]
pub struct ShadowedZeroPlain {
    pub flag: [bool; ZERO],
    pub pad: [u8; 1 - ZERO],
}

/// The unsized last field: `[[bool; 1]]` in the struct, `[[bool; 0]]` in the validator.
#[cfg(feature = "shadowed_zero_tail")]
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
pub struct ShadowedZeroTail {
    pub a: u8,
    pub rest: [[bool; ZERO]],
}

/// A multi-field tail: its accessors read `[[bool; 1]]`, the validator would check
/// `[[bool; 0]]`.
#[cfg(feature = "shadowed_zero_multi")]
#[corvel::make_varule(ShadowedZeroMultiULE)]
#[corvel::skip_derive(Ord)]
pub struct ShadowedZeroMulti {
    pub flags: Vec<[bool; ZERO]>,
    pub name: String,
}

/// The same size but another type, chosen through an associated type whose input names one
/// of the validator's constants.
#[cfg(feature = "associated_type")]
pub trait Pick {
    type Field: Copy;
}
#[cfg(feature = "associated_type")]
pub struct Choice<const N: usize>;
#[cfg(feature = "associated_type")]
impl Pick for Choice<0> {
    type Field = bool;
}
#[cfg(feature = "associated_type")]
impl Pick for Choice<1> {
    type Field = u8;
}
#[cfg(feature = "associated_type")]
const SIZE: usize = 0;
#[cfg(feature = "associated_type")]
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
pub struct AssociatedType {
    // A bool here; in the validator `SIZE` is `size_of::<Self>()`, 1, which picks a u8 that
    // would accept the byte 2.
    pub a: <Choice<SIZE> as Pick>::Field,
}

/// No bytes: there is nothing to validate, and a slice of them cannot be read back.
#[cfg(feature = "zero_sized")]
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(transparent)]
pub struct ZeroSized([u8; 0]);

/// An attribute macro after `#[make_ule]` changes a discriminant it read.
#[cfg(feature = "renumbered_variant")]
#[corvel::make_ule(RenumberedULE)]
#[layout_macros::renumber_last_variant]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
#[repr(u8)]
pub enum Renumbered {
    A = 0,
    C = 2,
}

/// Safe code in the module that declares the enum can name the byte type's field, but cannot
/// put an arbitrary byte in it.
#[cfg(feature = "enum_byte_from_module")]
pub mod kinds {
    use corvel::ule::AsULE;

    #[corvel::make_ule(KindULE)]
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
    #[repr(u8)]
    pub enum Kind {
        A = 0,
        B = 1,
    }

    pub fn forged() -> Kind {
        Kind::from_unaligned(KindULE(200))
    }
}

/// Look-alikes of the refused enums that must build and behave.
#[corvel::make_ule(DocumentedULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[repr(u8)]
pub enum Documented {
    #[cfg_attr(all(), doc = "documented through cfg_attr")]
    A = 0,
    #[cfg_attr(any(), allow(unused))]
    C = 2,
}

#[cfg(test)]
mod tests {
    use corvel::ule::{VarULE, ULE};

    use super::*;

    #[test]
    fn fields_added_before_the_derive_are_validated() {
        assert!(AddedBefore::parse_bytes(&[1, 1]).is_ok());
        assert!(
            AddedBefore::parse_bytes(&[1, 2]).is_err(),
            "the added bool is checked"
        );
        let value = InsertedBefore::parse_bytes(&[7, 1, 9, 9]).unwrap();
        assert_eq!((value.a, value.extra, &value.rest), (7, true, &[9, 9][..]));
        assert!(InsertedBefore::parse_bytes(&[7, 2, 9]).is_err());
        assert!(Sized2::parse_bytes(&[0, 1]).is_ok());
        assert!(Sized2::parse_bytes(&[0, 2]).is_err());
        // Swapped before the derive read them: `flag` comes first.
        assert!(SwappedBefore::parse_bytes(&[1, 7]).is_ok());
        assert!(
            SwappedBefore::parse_bytes(&[2, 0]).is_err(),
            "the moved bool is checked"
        );
    }

    #[test]
    fn enums_with_inert_attributes_validate_their_discriminants() {
        use corvel::ule::AsULE;
        for byte in 0..=255u8 {
            let accepted = DocumentedULE::parse_bytes(&[byte]).is_ok();
            assert_eq!(accepted, byte == 0 || byte == 2, "byte {byte}");
        }
        let read = DocumentedULE::parse_bytes(&[2]).unwrap()[0];
        assert_eq!(Documented::from_unaligned(read), Documented::C);
        assert_eq!(Documented::new_from_u8(1), None);
    }
}
