// #[derive(ULE)] on a transparent tuple struct: a where-clause without parameters is
// accepted and left out of the impl.
#[derive(corvel::ule::ULE)]
#[derive(Clone, Copy)]
#[repr(transparent)]
struct W(<u32 as corvel::ule::AsULE>::ULE)
where
    u32: Copy;
