// One error per macro use; each is reported as FILE:LINE:COL with the range underlined.
use std::borrow::Cow;

// The span is the attribute itself (the macro's call site): the argument is empty.
#[corvel::make_ule()]
struct NoName {
    a: u8,
}

// One token: the comma.
#[corvel::make_ule(AULE, BULE)]
struct TwoNames {
    a: u8,
}

// Several lines: the whole item, shown by its first and last lines.
#[derive(corvel::ule::ULE)]
struct NoRepr {
    a: u8,
    b: u8,
}

// Columns count characters, not bytes, and tabs stay tabs: the last field is reported.
#[corvel::make_varule(ÉtéULE)]
struct Été {
	été: u8, ñ: char,
}

// A message of two lines; the span is the last field.
#[corvel::make_varule(PairULE)]
struct Pair<'a> {
    name: Cow<'a, 'a, str>,
}

// An error inside otherwise complete output: the rest is still printed.
#[corvel::make_varule(StaticULE)]
#[corvel::skip_derive(Ord)]
struct Static {
    name: &'static str,
}
