// #[make_varule] on a struct with one sized and one unsized field, no switches: the whole
// expansion, the VarULE derive's part included.
use std::borrow::Cow;

#[corvel::make_varule(FooULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Foo<'a> {
    a: u32,
    name: Cow<'a, str>,
}
