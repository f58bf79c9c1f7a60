// The one lifetime may carry no bounds, not even an empty list after the colon.

#[corvel::make_varule(OutlivesULE)]
struct Outlives<'a: 'static> {
    name: &'a str,
}

#[corvel::make_varule(EmptyULE)]
struct Empty<'a:> {
    name: &'a str,
}

// The helper attributes are read first, so their error is the one reported.
#[corvel::make_varule(AttrULE)]
#[corvel::derive(Nope)]
struct Attr<'a: 'static> {
    name: &'a str,
}
