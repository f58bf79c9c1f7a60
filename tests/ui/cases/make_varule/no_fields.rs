// A companion needs at least one field to hold. The error underlines the whole item.

#[corvel::make_varule(UnitULE)]
struct Unit;

#[corvel::make_varule(BracesULE)]
struct Braces {}

#[corvel::make_varule(ParensULE)]
pub struct Parens();
