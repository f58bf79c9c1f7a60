// Field types that could never be stored by the companion are refused at the field, with
// what to write instead, rather than a cascade of unsatisfied trait bounds elsewhere.

use std::borrow::Cow;

// A pointer-sized integer has no unaligned form.
#[corvel::make_varule(CountedULE)]
#[corvel::skip_derive(Ord)]
pub struct Counted<'a> {
    pub count: usize,
    pub name: &'a str,
}

// A sized field is stored as a value in the companion, which has no lifetime.
#[corvel::make_varule(NicknameULE)]
#[corvel::skip_derive(Ord)]
pub struct Nickname<'a> {
    pub nick: Tagged<'a>,
    pub name: Cow<'a, str>,
}

#[derive(Clone, Copy)]
pub struct Tagged<'a>(pub &'a u32);

// An option of a string is an unsized field, but an option of a reference to a number is
// none of the unsized forms.
#[corvel::make_varule(MaybeCountULE)]
#[corvel::skip_derive(Ord)]
pub struct MaybeCount<'a> {
    pub count: Option<&'a u32>,
    pub name: Cow<'a, str>,
}

// A slice of a type aligned to more than one byte is not unaligned.
#[corvel::make_varule(ReadingsULE)]
#[corvel::skip_derive(Ord)]
pub struct Readings {
    pub id: u8,
    pub values: Vec<u16>,
}

#[corvel::make_varule(MaybeReadingsULE)]
#[corvel::skip_derive(Ord)]
pub struct MaybeReadings {
    pub values: Option<Vec<u16>>,
}

#[corvel::make_varule(LettersULE)]
#[corvel::skip_derive(Ord)]
pub struct Letters<'a> {
    pub letters: &'a [char],
}

#[corvel::make_varule(SamplesULE)]
#[corvel::skip_derive(Ord)]
pub struct Samples {
    pub name: String,
    pub samples: Box<[f32]>,
}

fn main() {}
