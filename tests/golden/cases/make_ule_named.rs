// #[make_ule] on a struct with named fields and Debug requested: the whole expansion, the
// ULE derive's part included. Field attributes stay on the item and are not copied to the
// companion; a doc comment stays on the item as an attribute.
#[corvel::make_ule(PointULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug, serde::Serialize)]
#[corvel::derive(Debug)]
/// A point.
pub struct Point {
    pub x: u32,
    #[serde(skip)]
    y: char,
}
