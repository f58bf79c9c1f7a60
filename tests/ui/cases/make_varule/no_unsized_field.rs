// When no field has an unsized type the macro recognises, the reason the last field is
// not one is reported at that field. Each struct shows one of those reasons.

// A plain sized type.
#[corvel::make_varule(PlainULE)]
struct Plain {
    a: u32,
    b: char,
}

// Only single-segment paths are recognised, whatever their last segment.
#[corvel::make_varule(QualifiedULE)]
struct Qualified<'a> {
    name: std::borrow::Cow<'a, str>,
}

// Parenthesized arguments. Only the last field's reason is reported.
#[corvel::make_varule(ParenULE)]
struct Paren {
    callback: Box<u8>,
    f: Fn(u8) -> u8,
}

// At most one lifetime and one type argument.
#[corvel::make_varule(CountULE)]
struct Count<'a> {
    name: Cow<'a, 'a, str>,
}

// Neither a path nor a reference; an override name does not help.
#[corvel::make_varule(TupleULE)]
struct Tuple {
    #[corvel::varule(PairULE)]
    pair: (u8, u8),
}

// A box holds `str` or a slice.
#[corvel::make_varule(BoxedULE)]
struct Boxed {
    value: Box<u32>,
}

// So does a reference.
#[corvel::make_varule(ArrayRefULE)]
struct ArrayRef<'a> {
    bytes: &'a [u8; 4],
}
