// Helper attributes and option words the macros do not know, reported where they are written.

use std::borrow::Cow;

// A helper attribute of another name, reported after the lists have been read.
#[corvel::make_ule(NonsenseULE)]
#[corvel::derive(Nonsense)]
#[corvel::nonsense(Debug)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Nonsense {
    a: u8,
}

// The same under `make_varule` names that macro.
#[corvel::make_varule(VarNonsenseULE)]
#[corvel::Derive(Debug)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
struct VarNonsense<'a> {
    name: Cow<'a, str>,
}

// Option words are compared exactly, case included.
#[corvel::make_ule(LowerULE)]
#[corvel::derive(Debug, hash)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Lower {
    a: u8,
}

// `ToOwned` and `From` can only be skipped under `make_varule`.
#[corvel::make_ule(OwnedULE)]
#[corvel::skip_derive(Ord, ToOwned)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Owned {
    a: u8,
}

#[corvel::make_ule(NoFromULE)]
#[corvel::skip_derive(From)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct NoFrom {
    a: u8,
}

// `Debug` is something to derive, not to skip; the derive list is checked first.
#[corvel::make_varule(SkipDebugULE)]
#[corvel::skip_derive(Debug)]
#[corvel::derive(Ord)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
struct SkipDebug<'a> {
    name: Cow<'a, str>,
}
