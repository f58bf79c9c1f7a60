// derive(ULE) refuses every generic parameter; the parameter list is underlined.

// A lifetime alone is enough.
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
struct WithLifetime<'a> {
    a: &'a u8,
}

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(transparent)]
struct WithType<T: Copy + 'static>(T);

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(transparent)]
struct WithConst<const N: usize>([u8; N]);
