// #[make_ule] on a struct with one field: the companion is #[repr(transparent)].
#[corvel::make_ule(SULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct S {
    a: [u8; 3],
}
