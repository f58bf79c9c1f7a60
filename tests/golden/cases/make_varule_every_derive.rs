// #[make_varule] with every derive it offers: Serialize and Deserialize build on the source
// type's own serde impls, Debug prints through the source type, Hash hashes the bytes.
use std::borrow::Cow;

#[corvel::make_varule(FooULE)]
#[corvel::derive(Serialize, Deserialize, Debug, Hash)]
#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord, serde::Serialize, serde::Deserialize)]
pub struct Foo<'a> {
    a: u32,
    name: Cow<'a, str>,
}
