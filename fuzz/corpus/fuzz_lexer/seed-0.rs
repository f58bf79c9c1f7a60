#[repr(C, packed)]
struct Rgb {
    r: u8,
    g: u8,
    b: u8,
}

