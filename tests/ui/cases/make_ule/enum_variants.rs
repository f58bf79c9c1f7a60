// A `#[repr(u8)]` enum must have variants, each without data and with an integer literal
// discriminant from 0 to 255. The first offending variant is reported; the enum is still
// printed back.

#[corvel::make_ule(EmptyULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(u8)]
enum Empty {}

#[corvel::make_ule(TupleULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(u8)]
enum Tuple {
    A = 0,
    B(u8) = 1,
    C,
}

// Empty braces or parentheses still count as fields.
#[corvel::make_ule(BracesULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(u8)]
enum Braces {
    A {} = 1,
}

#[corvel::make_ule(ParensULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(u8)]
enum Parens {
    A() = 1,
}

#[corvel::make_ule(ImplicitULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(u8)]
enum Implicit {
    A = 0,
    B,
}

const THREE: u8 = 3;

// Only a single literal is read; the compiler would accept each of these.
#[corvel::make_ule(NamedULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(u8)]
enum Named {
    A = THREE,
}

#[corvel::make_ule(SumULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(u8)]
enum Sum {
    A = 1 + 1,
}

#[corvel::make_ule(ParenthesisedULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(u8)]
enum Parenthesised {
    A = (3),
}

// Out of the byte range; the compiler, wrapping 256 to 0, reports a repeated value too.
#[corvel::make_ule(LargeULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(u8)]
enum Large {
    A = 0,
    B = 256,
}
