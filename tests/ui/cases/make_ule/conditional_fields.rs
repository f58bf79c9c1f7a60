// A field under `cfg` that the build leaves out is still in the companion, which the macro
// writes from the tokens it saw. The conversions name the field, so the crate does not build:
// no companion is ever validated or read with a layout the struct does not have.

#[corvel::make_ule(GoneULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Gone {
    pub a: u8,
    #[cfg(any())]
    pub b: bool,
}

#[corvel::make_varule(GoneVarULE)]
#[corvel::skip_derive(CorvelMapKV, Ord)]
pub struct GoneVar<'a> {
    #[cfg_attr(all(), cfg(any()))]
    pub a: u8,
    pub name: &'a str,
}

fn main() {}
