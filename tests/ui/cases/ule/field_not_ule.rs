// The derive does not check the field types; the compiler does, at the field's type, when
// it checks the generated call of that type's validator. `u16` is aligned, so not ULE
// (its unaligned form is `<u16 as corvel::ule::AsULE>::ULE`).

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
struct Aligned {
    a: u8,
    b: u16,
}
