// A list stored in place holds fixed-size elements; strings and lists need a VarCorvel: one
// error at the field's type.
#[corvel::make_varule(TagsULE)]
#[corvel::skip_derive(Ord)]
pub struct Tags {
    pub id: u32,
    pub names: Vec<String>,
}

#[corvel::make_varule(RowsULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Rows<'a> {
    pub rows: &'a [&'a [u8]],
}

fn main() {}
