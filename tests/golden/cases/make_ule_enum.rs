// #[make_ule] on a #[repr(u8)] enum: the validator accepts exactly the discriminants, sorted
// and written as u8 literals whatever their form in the source, and a build-time assertion
// compares each variant with the discriminant it was read as.
#[corvel::make_ule(ColorULE)]
#[repr(u8)]
#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub enum Color {
    Blue = 5,
    Red = 0,
    /// Between red and blue.
    Green = 0x1,
    White = 255u8,
}
