// #[make_varule] on a tuple struct in the narrowest index format: fields reached by
// position, accessors named after it, the tail indexed with one byte per offset.
use std::borrow::Cow;

#[corvel::make_varule(TinyULE)]
#[corvel::format(corvel::vecs::Index8)]
#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub struct Tiny<'a>(u8, Cow<'a, [u8]>, Cow<'a, str>);
