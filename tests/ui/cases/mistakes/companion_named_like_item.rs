// The companion's name is the struct's own: one error at the attribute's argument, which says
// to choose another name; the struct itself is kept.
use std::borrow::Cow;

#[corvel::make_ule(Point)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Point {
    pub x: u32,
}

#[corvel::make_varule(Label)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Label<'a> {
    pub text: Cow<'a, str>,
}

// The struct still exists for the code that uses it.
pub fn origin() -> Point {
    Point { x: 0 }
}

fn main() {}
