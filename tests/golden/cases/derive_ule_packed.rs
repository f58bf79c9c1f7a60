// #[derive(ULE)] on a packed struct with named fields: the slice's length is checked once,
// then each element's fields are validated in order, at offsets that add up to its size.
#[derive(corvel::ule::ULE, Clone, Copy, Debug, PartialEq)]
#[repr(C, packed)]
pub struct S {
    a: u8,
    pub b: [u8; 3],
}
