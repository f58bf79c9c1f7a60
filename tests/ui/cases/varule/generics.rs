// derive(VarULE) refuses every generic parameter; the parameter list is underlined.

// A lifetime alone is enough.
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
struct WithLifetime<'a> {
    a: &'a u8,
}

#[derive(corvel::ule::VarULE)]
#[repr(transparent)]
struct WithType<T: Copy + 'static>(T);

#[derive(corvel::ule::VarULE)]
#[repr(transparent)]
struct WithConst<const N: usize>([u8; N]);
