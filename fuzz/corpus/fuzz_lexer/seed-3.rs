#[repr(C, packed)]
struct Header {
    id: <u32 as corvel::ule::AsULE>::ULE,
    len: u8,
    rest: [u8],
}

