// derive(VarULE) is for structs only. These pass the repr check and so reach the kind check.

#[derive(corvel::ule::VarULE)]
#[repr(transparent)]
enum Transparent {
    A(u8),
}

#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
union Both {
    a: u8,
    b: [u8; 1],
}
