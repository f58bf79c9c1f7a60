#[derive(corvel::ule::ULE)]
#[repr(transparent)]
struct S(u8);

const MESSAGE: &str = "no closing quote;
