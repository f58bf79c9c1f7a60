// The companion has no generic parameters, so the struct may declare one lifetime and no
// type or const parameter. The error replaces the whole item and points at the list.

use std::borrow::Cow;

#[corvel::make_varule(TwoULE)]
struct Two<'a, 'b> {
    a: Cow<'a, str>,
    b: Cow<'b, str>,
}

#[corvel::make_varule(TypeULE)]
struct Type<T> {
    items: Vec<T>,
}

#[corvel::make_varule(ConstULE)]
struct Const<const N: usize> {
    bytes: Vec<u8>,
}

#[corvel::make_varule(BothULE)]
struct Both<'a, T> {
    items: &'a [T],
}

// Generics are checked before the helper attributes are read.
#[corvel::make_varule(AttrULE)]
#[corvel::nonsense]
struct Attr<'a, 'b> {
    a: &'a str,
    b: &'b str,
}
