// #[make_varule] on a struct with several unsized fields of every kind it recognises: the
// sized fields first in the companion, the unsized ones in one multi-field tail (Index16)
// with an accessor each. The companion orders as the source type does, through the
// borrowing conversion.
use std::borrow::Cow;

use corvel::{Corvel, VarCorvel, VarCorvelCow};

#[corvel::make_varule(RecordULE)]
#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub struct Record<'a> {
    pub id: u16,
    name: Cow<'a, str>,
    values: Corvel<'a, u32>,
    tags: VarCorvel<'a, str>,
    flag: bool,
    blob: VarCorvelCow<'a, [u8]>,
    alias: &'a str,
}
