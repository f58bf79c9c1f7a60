// #[make_varule] knows its unsized field forms by their names written alone: one written with
// a path is taken for a sized field. One error at the field's type, which shows the `use`
// that fixes it; a form that is not one of them (an option of a box of a sized value) says
// why not.
use std::borrow::Cow;

#[corvel::make_varule(PlayerULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Player<'a> {
    pub name: Cow<'a, str>,
    pub scores: corvel::Corvel<'a, u32>,
}

// A form without generic arguments is to be written without them.
#[corvel::make_varule(AliasULE)]
#[corvel::skip_derive(Ord)]
pub struct Alias<'a> {
    pub name: Cow<'a, str>,
    pub nick: std::string::String,
}

#[corvel::make_varule(BoxedULE)]
#[corvel::skip_derive(Ord)]
pub struct Boxed {
    pub count: Option<Box<u32>>,
    pub name: String,
}

fn main() {}
