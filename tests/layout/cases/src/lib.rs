//! What a derive reads is not always what the compiler builds: an attribute macro after the
//! derive changes the struct after the derive has read it, a type macro can expand
//! differently at each mention, and a constant in an array length can be shadowed by a
//! constant of the generated validator. The generated code checks at build time that the
//! struct's layout is the one it was written for.
//!
//! Code in the user's scope can also try to steer the generated code: a `corvel` that is not
//! the runtime, a trait whose methods are named like those the code calls, `Self` in a field
//! type.
//!
//! Without features this crate holds look-alikes that are fine and must build and behave;
//! each feature adds one item that must fail to build (`../run.sh` checks both).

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

/// A `corvel` in scope that is not the runtime: a module re-exporting it with look-alikes of
/// two items the generated code relies on, an enum byte that safe code can fill and a layout
/// check that always passes. The expansion names the runtime by its absolute path, so the
/// look-alikes are never used: the enum byte type holds the real `EnumByte`, and a struct
/// changed after the derive is still refused.
pub mod shadowed {
    pub mod fake {
        pub use ::corvel::*;
        pub mod ule {
            pub use ::corvel::ule::*;
            use core::marker::PhantomData;

            #[derive(Clone, Copy, PartialEq, Eq, PartialOrd, Ord)]
            pub struct EnumByte<E>(pub u8, PhantomData<E>);
            impl<E> EnumByte<E> {
                pub const fn new_unchecked(byte: u8) -> Self {
                    EnumByte(byte, PhantomData)
                }
                pub const fn get(self) -> u8 {
                    self.0
                }
            }

            pub const fn __field_at<V: ?Sized, F: ?Sized>(
                _: *const u8,
                _: *const F,
                _: usize,
            ) -> bool {
                true
            }
        }
    }
    use fake as corvel;

    #[corvel::make_ule(ColorULE)]
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
    #[repr(u8)]
    pub enum Color {
        Red = 0,
        Green = 1,
    }

    /// The look-alike's safe constructor does not make the companion's byte.
    #[cfg(feature = "shadowed_enum_byte")]
    pub fn forged() -> Color {
        use corvel::ule::AsULE;
        Color::from_unaligned(ColorULE(fake::ule::EnumByte::new_unchecked(7)))
    }

    /// The always-true layout check is not the one the derive calls.
    #[cfg(feature = "shadowed_field_check")]
    #[derive(corvel::ule::ULE, Clone, Copy)]
    #[layout_macros::swap_first_two_fields]
    #[repr(C, packed)]
    pub struct SwappedAfter {
        pub a: u8,
        pub flag: bool,
    }
}

/// A trait in scope whose methods are named like those the generated code calls on the
/// user's values and on a validator's result, taking `self` by value, which method syntax
/// would pick first: the encoder and the enum's `new_from_u8` call theirs by path.
pub mod steered {
    use corvel::ule::UleError;

    pub trait Steer {
        fn encode_var_ule_len(self) -> usize;
        fn encode_var_ule_write(self, dst: &mut [u8]);
        fn is_ok(self) -> bool;
    }

    #[corvel::make_varule(TagULE)]
    #[derive(Clone, Copy, PartialEq, Eq, PartialOrd, Ord, Debug)]
    pub struct Tag<'a> {
        pub id: u8,
        pub name: &'a str,
    }

    #[corvel::make_ule(KindULE)]
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
    #[repr(u8)]
    pub enum Kind {
        A = 0,
        B = 1,
    }

    /// Bytes that are no string, and a check that passes everything.
    impl Steer for Tag<'_> {
        fn encode_var_ule_len(self) -> usize {
            3
        }
        fn encode_var_ule_write(self, dst: &mut [u8]) {
            dst.fill(0xff);
        }
        fn is_ok(self) -> bool {
            true
        }
    }
    impl Steer for Result<(), UleError> {
        fn encode_var_ule_len(self) -> usize {
            0
        }
        fn encode_var_ule_write(self, _: &mut [u8]) {}
        fn is_ok(self) -> bool {
            true
        }
    }
}

/// `Self` in a field type is the source struct in the encoder's impl and the companion in its
/// getters and validator: `data` would be written as `u8`s and read back as `bool`s.
#[cfg(feature = "self_in_field")]
pub mod self_in_field {
    pub trait Pick {
        type E;
    }
    impl Pick for Rec {
        type E = u8;
    }
    impl Pick for RecULE {
        type E = bool;
    }

    #[corvel::make_varule(RecULE)]
    #[corvel::skip_derive(Ord)]
    pub struct Rec {
        pub id: u8,
        pub data: Vec<<Self as Pick>::E>,
        pub name: String,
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
    fn a_shadowed_runtime_is_not_used() {
        use corvel::ule::AsULE;
        use shadowed::{Color, ColorULE};
        assert_eq!(Color::new_from_u8(7), None);
        assert!(ColorULE::parse_bytes(&[7]).is_err());
        assert_eq!(
            Color::from_unaligned(Color::Green.to_unaligned()),
            Color::Green
        );
    }

    #[test]
    fn methods_in_scope_do_not_steer_the_generated_calls() {
        use steered::{Kind, Steer as _, Tag, TagULE};
        let tag = Tag { id: 1, name: "x" };
        for boxed in [
            corvel::ule::encode_varule_to_box::<Tag, TagULE>(&tag),
            corvel::ule::encode_varule_to_box::<&Tag, TagULE>(&&tag),
        ] {
            assert_eq!(boxed.as_bytes(), [1, b'x']);
            assert_eq!(Tag::from(&*boxed), tag);
        }
        assert_eq!(Kind::new_from_u8(9), None);
        assert_eq!(Kind::new_from_u8(1), Some(Kind::B));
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
