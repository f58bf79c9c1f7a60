// A field that owns its data (`String`, `Vec`, `Box`) has no borrowing conversion from the
// companion, which the default `Ord` and `#[corvel::derive(Debug)]` go through; the error says
// so and names the ways out.

#[corvel::make_varule(CityULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct City {
    pub id: u32,
    pub name: String,
}

#[corvel::make_varule(TownULE)]
#[corvel::skip_derive(Ord)]
#[corvel::derive(Debug)]
#[derive(Debug)]
pub struct Town {
    pub name: String,
}

fn main() {}
