//! Every corvel macro with every option, so that `tests/lint/run.sh` can compile what they
//! generate under `-D warnings` and clippy's default lints, in each edition and without std.
//!
//! Nothing here runs; the crate only has to build cleanly. Items are public so that an unused
//! type is not what a warning is about; what stays private is private on purpose.

#![cfg_attr(feature = "no_std", no_std)]
#![warn(missing_docs)]
// Lints outside the default set that many crates turn on: the generated code must not trip
// them at the user's spans (a lifetime left out of `Name` in a path, `corvel::ule::AsULE` with
// `AsULE` imported, as it is below).
#![warn(rust_2018_idioms, unused_qualifications)]
// What a crate that writes no unsafe code of its own sets: the macros exist so that it need
// not, and the code they write must not make it add an `allow` anywhere.
#![forbid(unsafe_code)]
#![deny(warnings, single_use_lifetimes)]

extern crate alloc;

use alloc::borrow::Cow;
use alloc::boxed::Box;
use alloc::string::String;
use alloc::vec::Vec;

use corvel::ule::{AsULE, RawBytesULE};
use corvel::{Corvel, VarCorvel, VarCorvelCow};

/// `derive(ULE)` on named fields of several sizes.
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
pub struct Rgb {
    /// Red.
    pub r: u8,
    /// Green and blue.
    pub gb: [u8; 2],
    /// Alpha, as raw bytes.
    pub alpha: RawBytesULE<4>,
}

/// `derive(ULE)` on a transparent tuple struct.
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(transparent)]
pub struct Letter(pub <char as AsULE>::ULE);

/// `derive(ULE)` on a one-byte struct, whose size makes `% SIZE` a remainder by one; the
/// repr split over two attributes, private fields and a where-clause.
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C)]
#[repr(packed)]
pub struct OneByte
where
    u8: Copy,
{
    flag: <bool as AsULE>::ULE,
}

/// `derive(VarULE)` with a sized prefix.
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
pub struct Header {
    /// An identifier.
    pub id: <u32 as AsULE>::ULE,
    /// A count.
    pub count: u8,
    /// The rest.
    pub rest: [u8],
}

/// `derive(VarULE)` on a tail alone.
#[derive(corvel::ule::VarULE)]
#[repr(transparent)]
pub struct Text(pub str);

/// `derive(VarULE)` with a tuple prefix and a slice of a derived type.
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
pub struct Pixels(pub Letter, pub [Rgb]);

/// `make_ule` on a struct, with every option it takes switched on.
#[corvel::make_ule(PointULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug, Hash)]
#[corvel::derive(Debug, Hash)]
pub struct Point {
    /// Across.
    pub x: u32,
    /// Down.
    pub y: i16,
}

/// `make_ule` on a tuple struct with its impls switched off.
#[corvel::make_ule(PairULE)]
#[derive(Copy, Clone, PartialEq, Eq)]
#[corvel::skip_derive(Ord, CorvelMapKV)]
pub struct Pair(pub char, pub bool);

/// `make_ule` on a one-field struct: a transparent companion.
#[corvel::make_ule(WrapULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Wrap(pub u64);

/// `make_ule` on a byte enum, with every option.
#[corvel::make_ule(LevelULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, Debug, Hash)]
#[corvel::derive(Debug, Hash)]
#[corvel::skip_derive(Ord)]
pub enum Level {
    /// High.
    High = 255,
    /// Low.
    Low = 3,
}

/// `make_ule` on a byte enum with its defaults.
#[corvel::make_ule(KindULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub enum Kind {
    /// A.
    A = 0,
    /// B.
    B = 1,
}

/// `make_varule` with one unsized field and its defaults.
#[corvel::make_varule(NamedULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub struct Named<'a> {
    /// An identifier.
    pub id: u16,
    /// A name.
    pub name: &'a str,
}

/// `make_varule` on a tuple struct.
#[corvel::make_varule(BlobULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Blob<'a>(pub u32, pub Cow<'a, [u8]>);

/// `make_varule` with several unsized fields of every borrowing kind, another index format
/// and every optional impl.
#[corvel::make_varule(PersonULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug, serde::Serialize, serde::Deserialize)]
#[corvel::derive(Serialize, Deserialize, Debug, Hash)]
#[corvel::format(corvel::vecs::Index32)]
pub struct Person<'a> {
    /// An age.
    pub age: u8,
    /// A name.
    #[serde(borrow)]
    pub name: Cow<'a, str>,
    /// Some numbers.
    #[serde(borrow)]
    pub tags: Corvel<'a, u32>,
    /// Some words.
    #[serde(borrow)]
    pub words: VarCorvel<'a, str>,
    /// A title.
    #[serde(borrow)]
    pub title: VarCorvelCow<'a, str>,
    /// Raw bytes.
    pub raw: &'a [u8],
    /// A letter.
    pub letter: char,
}

/// `make_varule` with a field stored as another companion, and every impl it can skip
/// skipped.
#[corvel::make_varule(OuterULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
#[corvel::skip_derive(Ord, CorvelMapKV, ToOwned, From)]
pub struct Outer<'a> {
    /// A count.
    pub n: u32,
    /// The inner value.
    #[corvel::varule(NamedULE)]
    pub inner: Named<'a>,
}

/// `make_varule` on owning fields: no borrowing conversion back.
#[corvel::make_varule(OwnedULE)]
#[derive(Clone, PartialEq, Eq, Debug)]
#[corvel::skip_derive(Ord)]
pub struct Owned {
    flag: bool,
    text: String,
    data: Vec<u8>,
    boxed: Box<str>,
}

/// `make_varule` on a tuple struct with several unsized fields.
#[corvel::make_varule(PiecesULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Pieces<'a>(pub u8, pub &'a str, pub Cow<'a, [u8]>);

/// `make_varule` with no sized field and one unsized field: the whole value is the tail.
#[corvel::make_varule(SoloULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Solo<'a> {
    /// A name.
    pub name: Cow<'a, str>,
}

/// `make_varule` with no sized field and several unsized ones, one of them another
/// companion: the whole value is a multi-field tail.
#[corvel::make_varule(DeepULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug, Hash)]
pub struct Deep<'a> {
    /// The inner value.
    #[corvel::varule(NamedULE)]
    pub inner: Named<'a>,
    /// A note.
    pub note: Cow<'a, str>,
}

/// `make_varule` whose only field is another companion.
#[corvel::make_varule(WrappedULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
#[corvel::skip_derive(CorvelMapKV)]
pub struct Wrapped<'a>(#[corvel::varule(DeepULE)] pub Deep<'a>);

/// `make_varule` with no sized field and one owning field.
#[corvel::make_varule(BytesULE)]
#[derive(Clone, PartialEq, Eq)]
#[corvel::skip_derive(Ord, ToOwned)]
pub struct Bytes {
    /// The bytes.
    pub data: Vec<u8>,
}

/// `make_varule` with sized fields of `make_ule` types, several unsized fields and a small
/// index format.
#[corvel::make_varule(PlacedULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
#[corvel::format(corvel::vecs::Index8)]
pub struct Placed<'a> {
    /// Where.
    pub at: Point,
    /// What.
    pub kind: Kind,
    /// A name.
    pub name: &'a str,
    /// Some points.
    pub path: Corvel<'a, Point>,
}

/// `make_ule` with optional fields of a primitive and of other `make_ule` types.
#[corvel::make_ule(MaybeULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug, Hash)]
pub struct Maybe {
    /// A count, perhaps.
    pub count: Option<u32>,
    /// A place, perhaps.
    pub at: Option<Point>,
    /// The one, perhaps.
    pub only: Option<Only>,
}

/// `make_varule` with optional fields: a sized one, and optional strings and lists as
/// unsized ones, borrowing and owning, with every optional impl.
#[corvel::make_varule(ProfileULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug, serde::Serialize, serde::Deserialize)]
#[corvel::derive(Serialize, Deserialize, Debug, Hash)]
pub struct Profile<'a> {
    /// An age, perhaps.
    pub age: Option<u8>,
    /// A nickname, perhaps.
    #[serde(borrow)]
    pub nick: Option<Cow<'a, str>>,
    /// Some scores, perhaps.
    #[serde(borrow)]
    pub scores: Option<Corvel<'a, u16>>,
    /// A motto, perhaps.
    #[serde(borrow)]
    pub motto: Option<&'a str>,
}

/// `make_varule` whose only field is an owning option.
#[corvel::make_varule(NoteULE)]
#[derive(Clone, PartialEq, Eq)]
#[corvel::skip_derive(Ord)]
pub struct Note(pub Option<String>);

/// `make_ule` on fields of other `make_ule` types, a struct and an enum.
#[corvel::make_ule(SegmentULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Segment {
    /// Start.
    pub from: Point,
    /// End.
    pub to: Point,
    /// What.
    pub kind: Kind,
}

/// `make_ule` on a one-field struct of another `make_ule` type, skipping what it can.
#[corvel::make_ule(LevelledULE)]
#[derive(Copy, Clone, PartialEq, Eq)]
#[corvel::skip_derive(Ord, CorvelMapKV)]
pub struct Levelled(pub Level);

/// `make_ule` on a one-variant enum.
#[corvel::make_ule(OnlyULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug, Hash)]
pub enum Only {
    /// The one.
    One = 0,
}

/// `make_ule` on an enum whose discriminants run from zero.
#[corvel::make_ule(StepULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
#[corvel::skip_derive(CorvelMapKV)]
pub enum Step {
    /// First.
    First = 0,
    /// Second.
    Second = 1,
    /// Third.
    Third = 2,
}

/// `derive(VarULE)` on a transparent slice of a derived type.
#[derive(corvel::ule::VarULE)]
#[repr(transparent)]
pub struct Letters(pub [Letter]);

/// `derive(VarULE)` with a prefix of other derived and companion types.
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
pub struct Shape {
    /// A colour.
    pub colour: Rgb,
    /// A corner.
    pub corner: PointULE,
    /// The name.
    pub name: str,
}

/// Uses the private items, so that none of them is reported unused.
pub fn encoded_len(flag: bool) -> usize {
    let owned = Owned {
        flag,
        text: String::from("text"),
        data: Vec::from([1, 2]),
        boxed: Box::from("boxed"),
    };
    let encoded: Box<OwnedULE> = corvel::ule::encode_varule_to_box(&owned);
    let one = OneByte {
        flag: flag.to_unaligned(),
    };
    corvel::ule::VarULE::as_bytes(&*encoded).len() + corvel::ule::ULE::as_bytes(&one).len()
}
