// A field of a type of the user's own with no unaligned form: the derives report it once, at
// the field's type. The attribute macros' companions name the type in every impl they write,
// and rustc reports the missing impl in each of them.
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Inner {
    pub x: u8,
}

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
pub struct Packed {
    pub a: u8,
    pub inner: Inner,
}

#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
pub struct Unsized {
    pub inner: Inner,
    pub rest: [u8],
}

#[corvel::make_ule(OuterULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Outer(u32, [Inner; 2]);

fn main() {}
