// #[derive(VarULE)] on a packed struct with named fields: the sized fields are validated as
// a #[derive(ULE)] struct's are, the rest of the buffer as the unsized last field.
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
pub struct S {
    a: <u32 as corvel::ule::AsULE>::ULE,
    b: <u16 as corvel::ule::AsULE>::ULE,
    rest: str,
}
