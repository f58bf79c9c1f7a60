// derive(VarULE) needs a layout without padding: `#[repr(C, packed)]` or `#[repr(transparent)]`.
// Each item below lacks one and is underlined whole.

// No repr at all.
#[derive(corvel::ule::VarULE)]
struct NoRepr {
    rest: [u8],
}

// `C` without `packed` may pad.
#[derive(corvel::ule::VarULE)]
#[repr(C)]
struct OnlyC {
    rest: [u8],
}

// `packed` without `C` leaves the field order to the compiler.
#[derive(corvel::ule::VarULE)]
#[repr(packed)]
struct OnlyPacked {
    rest: [u8],
}

// `packed(1)` is not the bare `packed`: the whole list is ignored.
#[derive(corvel::ule::VarULE)]
#[repr(C, packed(1))]
struct PackedOne {
    rest: [u8],
}

// The repr is checked before the item kind, so an enum without one gets this message too.
#[derive(corvel::ule::VarULE)]
enum NoReprEnum {
    A,
}
