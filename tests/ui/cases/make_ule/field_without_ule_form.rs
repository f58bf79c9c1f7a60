// A field whose type has no unaligned form: the compiler reports it at that field's type.

#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Opaque;

#[corvel::make_ule(PointULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
#[corvel::skip_derive(Ord, CorvelMapKV)]
struct Point {
    x: u32,
    y: Opaque,
}
