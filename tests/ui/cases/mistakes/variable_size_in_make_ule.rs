// A string, list, box or reference, or an option of one, has no fixed-size form, so a #[make_ule] companion cannot
// hold one: one error at the field's type (named fields, tuple fields, inside an array), which
// says to use #[make_varule]. rustc adds its own where the struct derives `Copy`.
use std::borrow::Cow;

#[corvel::make_ule(PersonULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Person {
    pub age: u8,
    pub name: String,
}

#[corvel::make_ule(PairULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Pair(u32, [&'static str; 2]);

#[corvel::make_ule(NotesULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Notes {
    pub lines: Vec<Cow<'static, str>>,
}

#[corvel::make_ule(NicknameULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Nickname {
    pub nickname: Option<String>,
}

fn main() {}
