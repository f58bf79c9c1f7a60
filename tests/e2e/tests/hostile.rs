//! Hostile but correct input: items written by `macro_rules!` (invisible groups around
//! types, visibilities, attributes and discriminants), `#[cfg_attr]`, doc comments, raw and
//! non-ASCII names, and field names equal to the names the generated code uses itself. Each
//! compiles, and the generated code behaves as it does for plainly written items.

use std::borrow::Cow;

use corvel::ule::{encode_varule_to_box, AsULE, VarULE, ULE};
use corvel::VarCorvel;

// --- Items from macro_rules! -------------------------------------------------------------

macro_rules! ule_struct {
    ($(#[$m:meta])* $vis:vis struct $name:ident { $($fvis:vis $f:ident : $t:ty),* $(,)? }) => {
        #[derive(corvel::ule::ULE, Clone, Copy)]
        $(#[$m])*
        $vis struct $name { $($fvis $f: $t),* }
    };
}

ule_struct! {
    #[repr(C, packed)]
    pub struct FromMacro { pub letter: <char as AsULE>::ULE, flag: bool }
}

macro_rules! varule_struct {
    (
        $ule:ident, $(#[$m:meta])* $vis:vis struct $name:ident<$lt:lifetime> {
            $($f:ident : $t:ty),* $(,)?
        }
    ) => {
        #[corvel::make_varule($ule)]
        $(#[$m])*
        $vis struct $name<$lt> { $($f: $t),* }
    };
}

varule_struct!(
    MacroVarULE,
    #[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
    #[corvel::derive(Debug)]
    pub struct MacroVar<'a> {
        id: u32,
        name: Cow<'a, str>,
        data: &'a [u8],
        letters: VarCorvel<'a, str>,
    }
);

macro_rules! byte_enum {
    ($name:ident, $ule:ident { $($v:ident = $e:expr),* $(,)? }) => {
        #[corvel::make_ule($ule)]
        #[repr(u8)]
        #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
        enum $name { $($v = $e),* }
    };
}

byte_enum!(Level, LevelULE { Low = 1, High = 0x10 });

macro_rules! with_derive {
    ($i:item) => {
        #[derive(corvel::ule::VarULE)]
        $i
    };
}

with_derive! {
    #[repr(C, packed)]
    struct WholeItem { id: <u16 as AsULE>::ULE, rest: [u8] }
}

#[test]
fn items_from_macro_rules_expand_as_written_ones() {
    let bytes = [b'a', 0, 0, 1];
    assert!(FromMacro::parse_bytes(&bytes).is_ok());
    assert!(
        FromMacro::parse_bytes(&[b'a', 0, 0, 2]).is_err(),
        "2 is not a bool"
    );

    let letters = VarCorvel::from(&["a", "b"][..]);
    let value = MacroVar {
        id: 7,
        name: Cow::Borrowed("seven"),
        data: &[1, 2],
        letters,
    };
    let ule: Box<MacroVarULE> = encode_varule_to_box(&value);
    assert_eq!(MacroVar::from(&*ule), value);
    assert_eq!(format!("{:?}", &*ule), format!("{value:?}"));

    assert_eq!(Level::new_from_u8(0x10), Some(Level::High));
    assert_eq!(Level::new_from_u8(1), Some(Level::Low));
    assert_eq!(Level::new_from_u8(2), None);
    assert!(LevelULE::parse_bytes(&[1, 0x10]).is_ok());

    let whole = WholeItem::parse_bytes(&[1, 0, 9, 9]).unwrap();
    assert_eq!(&whole.rest, &[9, 9]);
}

// --- cfg_attr and doc comments ------------------------------------------------------------

/// The repr arrives through `cfg_attr`, which the compiler applies before the derive runs.
#[derive(corvel::ule::ULE, Clone, Copy)]
#[cfg_attr(all(), repr(C, packed))]
struct CfgRepr {
    /// A doc comment on a field.
    a: <u16 as AsULE>::ULE,
    #[cfg(any())]
    gone: u64,
    b: bool,
}

/// Doc comments and `cfg_attr` on the item and its fields stay on the item that is printed
/// back.
#[corvel::make_varule(DocumentedULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[cfg_attr(all(), derive(Hash))]
#[corvel::derive(Debug)]
pub struct Documented<'a> {
    /// A number.
    #[cfg_attr(all(), allow(unused))]
    pub n: u8,
    // An ordinary comment is not an attribute.
    /** A text. */
    pub text: Cow<'a, str>,
}

#[test]
fn cfg_attr_and_docs_are_seen_as_the_compiler_applies_them() {
    // The cfg'd-out field is gone for the derive too: two fields, three bytes.
    assert_eq!(core::mem::size_of::<CfgRepr>(), 3);
    assert!(CfgRepr::parse_bytes(&[1, 2, 1]).is_ok());
    assert!(CfgRepr::parse_bytes(&[1, 2, 3]).is_err());

    let value = Documented {
        n: 3,
        text: Cow::Borrowed("doc"),
    };
    let ule: Box<DocumentedULE> = encode_varule_to_box(&value);
    assert_eq!(format!("{:?}", &*ule), format!("{value:?}"));
}

// --- Raw and non-ASCII names ----------------------------------------------------------------

#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
struct r#Struct {
    r#type: u8,
    r#match: str,
}

#[corvel::make_varule(r#GrößeULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Größe<'ä> {
    länge: u16,
    r#type: Cow<'ä, str>,
    näme: &'ä [u8],
}

#[corvel::make_ule(r#KindULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct r#Kind(u8, char);

#[test]
fn raw_and_non_ascii_names_are_kept() {
    let parsed = Struct::parse_bytes(b"\x05text").unwrap();
    assert_eq!((parsed.r#type, &parsed.r#match), (5, "text"));

    let value = Größe {
        länge: 300,
        r#type: Cow::Borrowed("typ"),
        näme: b"n",
    };
    let ule: Box<GrößeULE> = encode_varule_to_box(&value);
    // Several unsized fields: read through getters named after the fields.
    assert_eq!((ule.r#type(), ule.näme()), ("typ", &b"n"[..]));
    assert_eq!(Größe::from(&*ule), value);

    assert_eq!(
        Kind::from_unaligned(Kind(1, 'k').to_unaligned()),
        Kind(1, 'k')
    );
}

// --- Fields named like the generated code's own names ---------------------------------------

// The fixed and numbered names the generated code declares, as field names. Locals and
// constants of the generated code cannot collide with fields, which are always reached
// through `.`. (Upper-case names stay on the derives here: the companions of the attribute
// macros repeat field names without the item's `#[allow(non_snake_case)]`.)
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
#[allow(non_snake_case)]
struct NamedLikeLocals {
    bytes: u8,
    bytes_all: u8,
    bytes_one: u8,
    SIZE: u8,
    SIZE_0: u8,
    OFFSET_0: u8,
    ZERO: bool,
}

#[corvel::make_ule(SelfNamedULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug, Hash)]
struct SelfNamed {
    this: u8,
    other: char,
    unaligned: u16,
    bytes: bool,
}

#[corvel::make_varule(CollidingULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug, Hash)]
struct Colliding<'a> {
    bytes: u8,
    other: u16,
    this: char,
    unaligned: bool,
    field_0: u8,
    src: u8,
    metadata: u8,
    multi: Cow<'a, str>,
    out: &'a [u8],
    dst: Cow<'a, [u8]>,
    lengths: &'a str,
    last_field_bytes: &'a str,
    unsized_fields: &'a str,
}

#[test]
fn fields_named_like_generated_names_behave() {
    let mut image = [1, 2, 3, 4, 5, 6, 1];
    assert!(NamedLikeLocals::parse_bytes(&image).is_ok());
    image[6] = 2;
    assert!(
        NamedLikeLocals::parse_bytes(&image).is_err(),
        "the last field is still checked"
    );

    let value = SelfNamed {
        this: 1,
        other: 'o',
        unaligned: 513,
        bytes: true,
    };
    let ule = value.to_unaligned();
    assert_eq!(SelfNamed::from_unaligned(ule), value);
    assert_eq!(format!("{ule:?}"), format!("{value:?}"));

    let value = Colliding {
        bytes: 1,
        other: 2,
        this: 't',
        unaligned: true,
        field_0: 5,
        src: 6,
        metadata: 7,
        multi: Cow::Borrowed("m"),
        out: b"o",
        dst: Cow::Borrowed(b"d"),
        lengths: "l",
        last_field_bytes: "f",
        unsized_fields: "u",
    };
    let ule: Box<CollidingULE> = encode_varule_to_box(&value);
    assert_eq!(Colliding::from(&*ule), value);
    assert_eq!((ule.multi(), ule.unsized_fields()), ("m", "u"));
    let reparsed = CollidingULE::parse_bytes(ule.as_bytes()).unwrap();
    assert_eq!(reparsed, &*ule);
}

// --- Prelude names shadowed by the user's own items ------------------------------------------
// Generated code names `Result`, `Option`, their variants and `From` by full path, so items of
// those names in scope (a crate's result alias, an imported `fmt::Result`, variants called
// `None` and `Some`, a trait called `From`) do not change what it refers to.

mod result_alias {
    #[allow(dead_code)]
    type Result<T> = core::result::Result<T, ()>;

    #[derive(corvel::ule::ULE, Clone, Copy)]
    #[repr(C, packed)]
    pub struct Bytes {
        pub a: u8,
        pub b: bool,
    }
}

mod fmt_result {
    #[allow(unused_imports)]
    use core::fmt::Result;

    #[derive(corvel::ule::VarULE)]
    #[repr(C, packed)]
    pub struct Text {
        pub a: u8,
        pub rest: str,
    }
}

mod shadowed_variants {
    #[allow(dead_code)]
    enum Choice {
        None,
        Some(u8),
        Ok,
        Err,
    }
    #[allow(unused_imports)]
    use Choice::*;

    #[corvel::make_ule(LevelULE)]
    #[repr(u8)]
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
    #[allow(dead_code)]
    pub enum Level {
        Low = 1,
        High = 3,
    }

    pub fn from_byte(b: u8) -> core::option::Option<Level> {
        Level::new_from_u8(b)
    }
}

mod shadowed_traits {
    use std::borrow::Cow;

    #[allow(dead_code)]
    trait From {}
    #[allow(dead_code)]
    struct Option;

    #[corvel::make_varule(NamedULE)]
    #[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
    #[corvel::derive(Serialize, Deserialize, Debug)]
    #[derive(serde::Serialize, serde::Deserialize)]
    pub struct Named<'a> {
        pub id: u16,
        #[serde(borrow)]
        pub name: Cow<'a, str>,
    }
}

/// A module without the prelude: the generated code must name everything it uses by path, as
/// the code written here has to. Items of each macro, with the options that add impls.
#[no_implicit_prelude]
mod without_prelude {
    use ::core::clone::Clone;
    use ::core::cmp::{Eq, Ord, PartialEq, PartialOrd};
    use ::core::fmt::Debug;
    use ::core::marker::Copy;
    use ::core::option::Option;
    use ::corvel::Corvel;
    use ::serde::{Deserialize, Serialize};
    use ::std::borrow::Cow;

    #[::corvel::make_ule(PointULE)]
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug, Serialize, Deserialize)]
    #[::corvel::derive(Debug, Hash)]
    pub struct Point(pub u32, pub Option<char>);

    #[::corvel::make_ule(ShadeULE)]
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug, Serialize, Deserialize)]
    #[::corvel::derive(Debug, Hash)]
    #[repr(u8)]
    pub enum Shade {
        Light = 1,
        Dark = 4,
    }

    #[::corvel::make_varule(EntryULE)]
    #[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug, Serialize, Deserialize)]
    #[::corvel::derive(Serialize, Deserialize, Debug, Hash)]
    pub struct Entry<'a> {
        pub at: Point,
        pub shade: Shade,
        #[serde(borrow)]
        pub name: Cow<'a, str>,
        pub note: Option<Cow<'a, str>>,
        #[serde(borrow)]
        pub scores: Corvel<'a, u16>,
    }

    /// One unsized field, a nested companion and a wider index.
    #[::corvel::make_varule(ShelfULE)]
    #[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
    #[::corvel::derive(Debug, Hash)]
    #[::corvel::format(::corvel::vecs::Index32)]
    pub struct Shelf<'a> {
        pub id: u8,
        #[::corvel::varule(EntryULE)]
        pub first: Entry<'a>,
    }

    #[derive(::corvel::ule::ULE, Copy, Clone, PartialEq, Eq)]
    #[repr(C, packed)]
    pub struct Pair {
        pub a: u8,
        pub b: bool,
    }

    #[derive(::corvel::ule::VarULE)]
    #[repr(C, packed)]
    pub struct Tail {
        pub pair: Pair,
        pub rest: str,
    }
}

#[test]
fn items_in_a_module_without_the_prelude_build_and_behave() {
    use without_prelude::{Entry, EntryULE, Pair, Point, Shade, Shelf, ShelfULE, Tail};
    let entry = Entry {
        at: Point(7, Some('x')),
        shade: Shade::Dark,
        name: Cow::Borrowed("seven"),
        note: None,
        scores: corvel::Corvel::from(&[3u16, 1][..]),
    };
    let boxed = encode_varule_to_box::<_, EntryULE>(&entry);
    assert_eq!(Entry::from(&*boxed), entry);
    let json = serde_json::to_string(&*boxed).unwrap();
    let back: Box<EntryULE> = serde_json::from_str(&json).unwrap();
    assert_eq!(back, boxed);
    let shelf = Shelf {
        id: 2,
        first: entry,
    };
    let boxed = encode_varule_to_box::<_, ShelfULE>(&shelf);
    assert_eq!(Shelf::from(&*boxed), shelf);
    assert_eq!(Shade::new_from_u8(4), Some(Shade::Dark));
    assert_eq!(Shade::new_from_u8(2), None);
    assert!(Pair::parse_bytes(&[1, 2]).is_err());
    let tail = Tail::parse_bytes(b"\x05\x01ok").unwrap();
    assert_eq!((tail.pair.a, &tail.rest), (5, "ok"));
}

/// A trait in scope with by-value methods named like those the serde and hash impls call.
/// Method syntax picks such a method before a `&self` method of the receiver's bound (here the
/// item would not build: the serializer moves into it), so the format question is asked by
/// path. `serialize_bytes` (by value) and `write` (on `&mut H`) need no path: the bounds'
/// `Serializer::serialize_bytes` and `Hasher::write` take the receiver as it is and win.
mod steered_format {
    use std::borrow::Cow;

    // None of them is called, which is what the test shows.
    #[allow(dead_code)]
    pub trait Steer {
        #[allow(clippy::wrong_self_convention)]
        fn is_human_readable(self) -> bool;
        fn serialize_bytes(self, bytes: &[u8]);
        fn write(self, bytes: &[u8]);
    }
    impl<T> Steer for T {
        fn is_human_readable(self) -> bool {
            false
        }
        fn serialize_bytes(self, _: &[u8]) {}
        fn write(self, _: &[u8]) {}
    }

    #[corvel::make_varule(LabelULE)]
    #[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
    #[corvel::derive(Serialize, Deserialize, Debug, Hash)]
    #[derive(serde::Serialize, serde::Deserialize)]
    pub struct Label<'a> {
        pub id: u16,
        #[serde(borrow)]
        pub name: Cow<'a, str>,
    }
}

#[test]
fn methods_in_scope_do_not_steer_the_serde_and_hash_impls() {
    use std::collections::hash_map::DefaultHasher;
    use std::hash::{Hash, Hasher};
    use steered_format::{Label, LabelULE};
    let label = Label {
        id: 3,
        name: Cow::Borrowed("three"),
    };
    let boxed = encode_varule_to_box::<_, LabelULE>(&label);
    let json = serde_json::to_string(&*boxed).unwrap();
    assert_eq!(json, r#"{"id":3,"name":"three"}"#);
    let back: Box<LabelULE> = serde_json::from_str(&json).unwrap();
    assert_eq!(back, boxed);
    let borrowed: Result<&LabelULE, _> = serde_json::from_str(&json);
    assert!(
        borrowed.is_err(),
        "a human-readable format is not read as raw bytes"
    );

    // The byte formats and the hash still write the companion's bytes.
    let bytes = bincode::serialize(&*boxed).unwrap();
    assert_eq!(bytes[8..], *boxed.as_bytes());
    let hash = |write: &dyn Fn(&mut DefaultHasher)| {
        let mut hasher = DefaultHasher::new();
        write(&mut hasher);
        hasher.finish()
    };
    assert_eq!(
        hash(&|h| boxed.hash(h)),
        hash(&|h| Hasher::write(h, boxed.as_bytes()))
    );
}

#[test]
fn shadowed_prelude_names_do_not_change_the_generated_code() {
    assert!(result_alias::Bytes::validate_bytes(&[7, 1]).is_ok());
    assert!(result_alias::Bytes::validate_bytes(&[7, 2]).is_err());

    let text = fmt_result::Text::parse_bytes(b"\x05hi").unwrap();
    assert_eq!((text.a, &text.rest), (5, "hi"));

    assert_eq!(
        shadowed_variants::from_byte(3),
        Some(shadowed_variants::Level::High)
    );
    assert_eq!(shadowed_variants::from_byte(2), None);

    let named = shadowed_traits::Named {
        id: 9,
        name: Cow::Borrowed("nine"),
    };
    let boxed = encode_varule_to_box::<_, shadowed_traits::NamedULE>(&named);
    assert_eq!(shadowed_traits::Named::from(&*boxed), named);
    let json = serde_json::to_string(&*boxed).unwrap();
    let back: Box<shadowed_traits::NamedULE> = serde_json::from_str(&json).unwrap();
    assert_eq!(back, boxed);
}
