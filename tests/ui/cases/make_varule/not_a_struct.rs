// Only structs have fields to lay out. The error underlines the whole item.

#[corvel::make_varule(KindULE)]
enum Kind {
    A(String),
    B,
}

#[corvel::make_varule(EitherULE)]
union Either {
    a: u32,
    b: f32,
}

// Valid helper attributes do not change that.
#[corvel::make_varule(DebugULE)]
#[corvel::derive(Debug)]
enum WithAttrs {
    A,
}
