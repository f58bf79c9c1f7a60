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

#[cfg(test)]
mod tests {
    use corvel::ule::{VarULE, ULE};

    use super::*;

    #[test]
    fn fields_added_before_the_derive_are_validated() {
        assert!(AddedBefore::parse_bytes(&[1, 1]).is_ok());
        assert!(AddedBefore::parse_bytes(&[1, 2]).is_err(), "the added bool is checked");
        let value = InsertedBefore::parse_bytes(&[7, 1, 9, 9]).unwrap();
        assert_eq!((value.a, value.extra, &value.rest), (7, true, &[9, 9][..]));
        assert!(InsertedBefore::parse_bytes(&[7, 2, 9]).is_err());
        assert!(Sized2::parse_bytes(&[0, 1]).is_ok());
        assert!(Sized2::parse_bytes(&[0, 2]).is_err());
    }
}
