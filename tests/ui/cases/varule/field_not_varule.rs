// The derive does not check the field types; the compiler does, at each field's type, when
// it checks the generated calls of the validators.

// The last field must be unsized: `u8` is not a VarULE type.
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
struct SizedTail {
    a: u8,
    b: u8,
}

// The fields before the last must be ULE: `u32` is aligned, so it is not.
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
struct AlignedPrefix {
    id: u32,
    name: str,
}
