// #[make_varule] with optional fields and no annotation: a sized `Option<u8>` is stored in
// its unaligned form (a presence byte, then the value or a zero), and optional strings and
// lists are unsized fields stored as `OptionVarULE` in the multi-field tail, encoded from the
// options themselves and borrowed back as options.
use std::borrow::Cow;

use corvel::Corvel;

#[corvel::make_varule(ContactULE)]
#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub struct Contact<'a> {
    pub id: u32,
    pub age: Option<u8>,
    pub name: Cow<'a, str>,
    pub nick: Option<Cow<'a, str>>,
    pub scores: Option<Corvel<'a, u16>>,
}
