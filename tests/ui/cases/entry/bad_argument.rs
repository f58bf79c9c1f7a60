// The argument of `make_ule` must be exactly one identifier that is not a keyword.

// Nothing between the parentheses.
#[corvel::make_ule()]
struct Empty {
    a: u8,
}

// A keyword is not an identifier.
#[corvel::make_ule(struct)]
struct Keyword {
    a: u8,
}

// A literal is not an identifier.
#[corvel::make_ule(1)]
struct Literal {
    a: u8,
}

// Anything after the identifier is reported at its first token, the comma.
#[corvel::make_ule(A, B)]
struct TwoNames {
    a: u8,
}
