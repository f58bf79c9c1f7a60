// A tuple companion keeps field positions, so its unsized fields must come last. The error
// points at the first unsized field. (A struct with named fields may mix them freely.)

use std::borrow::Cow;

#[corvel::make_varule(FirstULE)]
struct First(Vec<u8>, u32);

#[corvel::make_varule(GapULE)]
struct Gap<'a>(u8, pub Cow<'a, str>, u16, &'a str);

#[corvel::make_varule(NamedULE)]
#[corvel::skip_derive(Ord)]
struct Named {
    bytes: Vec<u8>,
    id: u32,
}
