//! The token bridge between the compiler and the C++ core: items the attribute macros print
//! back keep every token as written (raw identifiers, joint operators, every literal form,
//! groups made by other macros), so the code around them still compiles and behaves.

use corvel::ule::AsULE;

macro_rules! count_tokens {
    () => { 0usize };
    ($head:tt $($rest:tt)*) => { 1usize + count_tokens!($($rest)*) };
}

/// Doc comments become `#[doc = "..."]` literals: "quotes", a \ backslash, `ticks`, é.
#[corvel::make_ule(TrickyULE)]
#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
#[cfg_attr(all(), doc = r#"a raw "doc" string"#)]
pub struct Tricky {
    pub r#type: u8,
    r#match: u32,
    // `<<` and `>>` are joint punctuation; the array length must still evaluate to 2.
    shifted: [u8; (1 << 2) >> 1],
    // Every kind of literal and operator, nested in every kind of group.
    counted: [u8;
        count_tokens!({[(x)]} 'a' b'x' 1.5e3f64 0x_ff_u8 r"raw" br#"b"# "s\"\n" 'c -1i8 ..= :: -> => &&)],
}

#[test]
fn printed_struct_keeps_its_tokens() {
    // 16 token trees in the `count_tokens!` call above: an operator that lost its joint
    // spacing, or a literal split in two, would change the count and the array's length.
    let value = Tricky {
        r#type: 7,
        r#match: 0x0102_0304,
        shifted: [1, 2],
        counted: [9; 16],
    };
    let unaligned: TrickyULE = value.to_unaligned();
    assert_eq!(Tricky::from_unaligned(unaligned), value);
    assert_eq!(unaligned.r#type, 7);
}

macro_rules! ule_pair {
    ($name:ident, $ule:ident, $ty:ty, $len:expr) => {
        #[corvel::make_ule($ule)]
        #[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
        pub struct $name {
            pub a: $ty,
            pub b: [u8; $len],
        }
    };
}

// `$ty` and `$len` reach the macro as invisible groups; `2 * 2 + 1` must stay one expression.
ule_pair!(FromMacro, FromMacroULE, u16, 2 * 2 + 1);

#[test]
fn fragments_from_declarative_macros_survive() {
    let value = FromMacro {
        a: 3,
        b: [1, 2, 3, 4, 5],
    };
    assert_eq!(FromMacro::from_unaligned(value.to_unaligned()), value);
}

#[corvel::make_ule(KeywordsULE)]
#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
struct Keywords(pub(crate) u16, r#dyn::Inner);

mod r#dyn {
    pub type Inner = u8;
}

#[test]
fn tuple_structs_and_raw_paths() {
    let value = Keywords(0xBEEF, 5);
    let unaligned = value.to_unaligned();
    assert_eq!(Keywords::from_unaligned(unaligned), value);
    assert_eq!(unaligned.1, 5);
}
