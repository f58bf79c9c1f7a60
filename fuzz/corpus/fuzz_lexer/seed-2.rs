#[repr(C)]
#[repr(packed)]
struct Flags where u8: Copy {
    pub a: <bool as corvel::ule::AsULE>::ULE,
    pub(crate) b: [u8; 3],
}

