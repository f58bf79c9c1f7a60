// The sized fields must be ULE types and the last field a VarULE type; a slice of a plain
// multi-byte type is neither, and the error is at that field.

#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
pub struct Series {
    pub id: u8,
    pub values: [u16],
}

fn main() {}
