// `Self` in a field type means the struct in the struct, but the macros name field types again
// in other items (the companion, its validator and getters, the encoder), where it would be
// another type: each macro refuses it at the `Self`, at any depth of the type.
use corvel::ule::AsULE;

pub trait Pick {
    type E;
    const N: usize;
}

macro_rules! pick {
    ($($t:ty),*) => {
        $(impl Pick for $t {
            type E = u8;
            const N: usize = 1;
        })*
    };
}
pick!(Packed, Unsized, Point, Rec);

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
pub struct Packed {
    pub a: [u8; <Self as Pick>::N],
}

#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
pub struct Unsized(<u16 as AsULE>::ULE, [<Self as Pick>::E]);

#[corvel::make_ule(PointULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Point {
    pub x: u32,
    pub next: Option<<Self as Pick>::E>,
}

// Two unsized fields: `data` would be encoded as the source struct's `Pick::E` and read back as
// the companion's.
#[corvel::make_varule(RecULE)]
#[corvel::skip_derive(Ord)]
pub struct Rec {
    pub id: u8,
    pub data: Vec<<Self as Pick>::E>,
    pub name: String,
}

fn main() {}
