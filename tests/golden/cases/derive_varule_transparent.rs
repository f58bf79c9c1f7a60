// #[derive(VarULE)] on a transparent struct around a slice: no sized prefix, the whole
// buffer is the last field.
#[derive(corvel::ule::VarULE)]
#[repr(transparent)]
struct S([u8]);
