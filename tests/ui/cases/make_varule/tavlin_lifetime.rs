// Borrowing fields are rebuilt from the companion with the struct's lifetime; without one the
// Tavlin and From impls cannot be written. The error stands in their place and underlines the
// item; everything else is still generated (Ord, which needs Tavlin, is switched off).

#[corvel::make_varule(StaticULE)]
#[corvel::skip_derive(Ord)]
struct Static {
    id: u8,
    name: &'static str,
}

#[corvel::make_varule(InnerULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Inner<'a> {
    name: &'a str,
}

#[corvel::make_varule(OuterULE)]
#[corvel::skip_derive(Ord)]
struct Outer {
    #[corvel::varule(InnerULE)]
    inner: Inner<'static>,
}

// Owning fields never borrow, so no lifetime is needed and nothing is reported.
#[corvel::make_varule(OwnedULE)]
#[corvel::skip_derive(Ord)]
struct Owned {
    name: String,
}
