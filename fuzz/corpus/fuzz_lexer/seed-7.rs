/// Declared out of order, with a gap.
#[repr(u8)]
#[derive(Copy, Clone)]
enum Kind {
    High = 255,
    Low = 3,
    Mid = __fuzz_open 1 + 2 __fuzz_close,
}

