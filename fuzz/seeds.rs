// Seed items for the fuzz corpora; `fuzz_seeds` turns each into a lexer seed and a wire seed.
// Each item follows a line `//@ MACRO ARGUMENT`, MACRO the name the macro is invoked by (ULE,
// VarULE, make_ule, make_varule). `__fuzz_open` / `__fuzz_close` mark invisible groups (wire
// seeds only).

//@ ULE -
#[repr(C, packed)]
struct Rgb {
    r: u8,
    g: u8,
    b: u8,
}

//@ ULE -
#[repr(transparent)]
pub struct Letter(<char as corvel::ule::AsULE>::ULE);

//@ ULE -
#[repr(C)]
#[repr(packed)]
struct Flags where u8: Copy {
    pub a: <bool as corvel::ule::AsULE>::ULE,
    pub(crate) b: [u8; 3],
}

//@ VarULE -
#[repr(C, packed)]
struct Header {
    id: <u32 as corvel::ule::AsULE>::ULE,
    len: u8,
    rest: [u8],
}

//@ VarULE -
#[repr(transparent)]
struct Text(str);

//@ make_ule PointULE
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug, Hash)]
struct Point {
    x: u32,
    y: i16,
}

//@ make_ule PairULE
#[corvel::skip_derive(CorvelMapKV, Ord)]
struct Pair(i8, u16);

//@ make_ule KindULE
/// Declared out of order, with a gap.
#[repr(u8)]
#[derive(Copy, Clone)]
enum Kind {
    High = 255,
    Low = 3,
    Mid = __fuzz_open 1 + 2 __fuzz_close,
}

//@ make_varule PersonULE
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Serialize, Deserialize, Debug, Hash)]
pub struct Person<'a> {
    pub age: u8,
    #[serde(borrow)]
    pub name: Cow<'a, str>,
    pub tags: Corvel<'a, u32>,
}

//@ make_varule PairULE
struct Pair<'a>(u32, Cow<'a, [u8]>);

//@ make_varule OwnedULE
#[corvel::skip_derive(Ord, ToOwned, From)]
#[corvel::format(corvel::vecs::Index32)]
struct Owned {
    flag: bool,
    text: String,
    data: Vec<u8>,
    boxed: Box<str>,
}

//@ make_varule ListsULE
struct Lists<'a> {
    words: VarCorvel<'a, str>,
    title: VarCorvelCow<'a, str>,
    letter: char,
    bytes: &'a [u8],
    #[corvel::varule(InnerULE)]
    inner: Inner<'a>,
}

//@ make_varule HostileULE
struct Hostile<'a> {
    r#type: __fuzz_open u32 __fuzz_close,
    bytes: u8,
    other: u16,
    this: __fuzz_open &'a __fuzz_open str __fuzz_close __fuzz_close,
    SIZE: &'static __fuzz_open dyn Fn() + Sync __fuzz_close,
}
