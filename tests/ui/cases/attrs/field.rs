// On a field of a `make_varule` struct only `#[corvel::varule(Name)]` is read: one
// identifier, once.

use std::borrow::Cow;

#[corvel::make_varule(BareULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Bare<'a> {
    #[corvel::varule]
    name: Cow<'a, str>,
}

// Two names in one attribute: reported at the second.
#[corvel::make_varule(TwoNamesULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
struct TwoNames<'a> {
    #[corvel::varule(AULE, BULE)]
    name: Cow<'a, str>,
}

// Two attributes of one name each: the same.
#[corvel::make_varule(TwoAttrsULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
struct TwoAttrs<'a> {
    #[corvel::varule(AULE)]
    #[corvel::varule(BULE)]
    name: Cow<'a, str>,
}

// Any other helper attribute on a field.
#[corvel::make_varule(OtherULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Other<'a> {
    #[corvel::derive(Debug)]
    name: Cow<'a, str>,
}
