// `#[corvel::format(..)]` is written at most once, with an argument list, and only under
// `make_varule`.

use std::borrow::Cow;

// A second format attribute is reported, whatever it holds.
#[corvel::make_varule(TwiceULE)]
#[corvel::format(corvel::vecs::Index16)]
#[corvel::format(corvel::vecs::Index32)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Twice<'a> {
    a: u8,
    name: Cow<'a, str>,
}

// Without an argument list.
#[corvel::make_ule(BareULE)]
#[corvel::format]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Bare {
    a: u8,
}

// `make_ule` has no variable-size data to format; the message prints the tokens.
#[corvel::make_ule(FixedULE)]
#[corvel::format(corvel::vecs::Index32)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Fixed {
    a: u8,
}
