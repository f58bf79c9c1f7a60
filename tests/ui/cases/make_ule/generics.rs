// The companion has no generic parameters to pass on, so none may be declared. The error
// replaces the whole item: nothing else about these structs is reported.

#[corvel::make_ule(RefULE)]
#[derive(Copy, Clone)]
struct Ref<'a> {
    a: &'a u8,
}

#[corvel::make_ule(WrapULE)]
#[derive(Copy, Clone)]
struct Wrap<T>(T);

#[corvel::make_ule(BufULE)]
#[derive(Copy, Clone)]
struct Buf<const N: usize> {
    bytes: [u8; N],
}

// Generics are checked before the helper attributes.
#[corvel::make_ule(BothULE)]
#[corvel::nonsense]
#[derive(Copy, Clone)]
struct Both<'a, T>(&'a T);
