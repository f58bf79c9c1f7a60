// derive(ULE) is for structs only. These pass the repr check and so reach the kind check.

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(transparent)]
enum Transparent {
    A(u8),
}

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
union Both {
    a: u8,
    b: [u8; 1],
}
