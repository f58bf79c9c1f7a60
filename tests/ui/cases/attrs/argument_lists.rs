// `#[corvel::derive(..)]` and `#[corvel::skip_derive(..)]` take a parenthesised list of
// plain identifiers; anything else is reported at the whole attribute.

// No argument list at all.
#[corvel::make_ule(BareULE)]
#[corvel::derive]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Bare {
    a: u8,
}

// A path is not an identifier. Of several unreadable lists the last one is reported.
#[corvel::make_ule(PathULE)]
#[corvel::derive(core::fmt::Debug)]
#[corvel::derive(Debug)]
#[corvel::derive = "Hash"]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Path {
    a: u8,
}

// A literal in the skip list.
#[corvel::make_ule(LiteralULE)]
#[corvel::skip_derive(1)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Literal {
    a: u8,
}

// The lists are read before leftover helper attributes are looked for.
#[corvel::make_ule(FirstULE)]
#[corvel::nonsense]
#[corvel::derive(Debug(x))]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct First {
    a: u8,
}
