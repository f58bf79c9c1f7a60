struct Hostile<'a> {
    r#type: __fuzz_open u32 __fuzz_close,
    bytes: u8,
    other: u16,
    this: __fuzz_open &'a __fuzz_open str __fuzz_close __fuzz_close,
    SIZE: &'static __fuzz_open dyn Fn() + Sync __fuzz_close,
}
