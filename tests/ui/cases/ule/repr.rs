// derive(ULE) needs a layout without padding: `#[repr(C, packed)]` or `#[repr(transparent)]`.
// Each item below lacks one and is underlined whole.

// No repr at all.
#[derive(corvel::ule::ULE, Clone, Copy)]
struct NoRepr {
    a: u8,
}

// `C` without `packed` may pad.
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C)]
struct OnlyC {
    a: u8,
}

// `packed` without `C` leaves the field order to the compiler.
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(packed)]
struct OnlyPacked {
    a: u8,
}

// `packed(1)` is not the bare `packed`: the whole list is ignored.
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed(1))]
struct PackedOne {
    a: u8,
}

// The repr is checked before the item kind, so an enum without one gets this message too.
#[derive(corvel::ule::ULE, Clone, Copy)]
enum NoReprEnum {
    A,
}
