// #[make_ule] on enums, one item per combination of switches. Each enum derives only what
// the expansion asks of it: Ord unless skip_derive(Ord), Debug with derive(Debug).

// No switch: the companion derives Ord; map-key support.
#[corvel::make_ule(PlainULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub(crate) enum Plain {
    A = 3,
}

#[corvel::make_ule(UnorderedULE)]
#[corvel::skip_derive(Ord)]
#[repr(u8)]
#[derive(Copy, Clone)]
pub(crate) enum Unordered {
    A = 3,
}

#[corvel::make_ule(NoMapKeyULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub(crate) enum NoMapKey {
    A = 3,
}

#[corvel::make_ule(HashedULE)]
#[corvel::derive(Hash)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub(crate) enum Hashed {
    A = 3,
}

#[corvel::make_ule(DebuggedULE)]
#[corvel::derive(Debug)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub(crate) enum Debugged {
    A = 3,
}

#[corvel::make_ule(EverythingULE)]
#[corvel::derive(Hash, Debug)]
#[corvel::skip_derive(CorvelMapKV, Ord)]
#[repr(u8)]
#[derive(Copy, Clone, Debug)]
pub(crate) enum Everything {
    A = 3,
}
