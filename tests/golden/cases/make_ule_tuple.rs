// #[make_ule] on a tuple struct: the companion is a tuple struct too, with each field's
// visibility.
#[corvel::make_ule(SULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub(crate) struct S(pub u16, u8);
