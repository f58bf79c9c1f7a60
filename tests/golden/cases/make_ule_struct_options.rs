// #[make_ule] on structs, one item per combination of switches. Each source type derives
// only what the expansion asks of it: Ord unless skip_derive(Ord), Debug with derive(Debug).

// No switch: ordering and map-key support.
#[corvel::make_ule(PlainULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Plain {
    a: u8,
    b: i32,
}

// No ordering of the companion: the source type need not be Ord.
#[corvel::make_ule(UnorderedULE)]
#[corvel::skip_derive(Ord)]
#[derive(Copy, Clone)]
struct Unordered {
    a: u8,
    b: i32,
}

#[corvel::make_ule(NoMapKeyULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct NoMapKey {
    a: u8,
    b: i32,
}

// Hash over the companion's bytes: the source type need not be Hash.
#[corvel::make_ule(HashedULE)]
#[corvel::derive(Hash)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Hashed {
    a: u8,
    b: i32,
}

#[corvel::make_ule(DebuggedULE)]
#[corvel::derive(Debug)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Debugged {
    a: u8,
    b: i32,
}

#[corvel::make_ule(EverythingULE)]
#[corvel::derive(Debug, Hash)]
#[corvel::skip_derive(Ord, CorvelMapKV)]
#[derive(Copy, Clone, Debug)]
struct Everything {
    a: u8,
    b: i32,
}
