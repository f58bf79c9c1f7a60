// `usize` and `isize` change size with the target, so no unaligned form exists for them: the
// first and only error is at the field, saying what to store instead.

#[corvel::make_ule(LengthULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Length {
    pub id: u8,
    pub len: usize,
}

#[corvel::make_ule(OffsetsULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Offsets([isize; 2]);

fn main() {}
