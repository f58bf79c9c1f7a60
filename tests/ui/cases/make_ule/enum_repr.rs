// The enum form stores the discriminant as one byte, so the enum must be `#[repr(u8)]`.
// This is checked before anything else about the enum, even its being empty.

#[corvel::make_ule(PlainULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[derive(Copy, Clone)]
enum Plain {
    A = 0,
}

#[corvel::make_ule(CULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(C)]
#[derive(Copy, Clone)]
enum C {
    A = 0,
}

#[corvel::make_ule(WideULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[repr(u16)]
#[derive(Copy, Clone)]
enum Wide {
    A = 0,
}

#[corvel::make_ule(EmptyULE)]
#[corvel::skip_derive(CorvelMapKV)]
enum Empty {}
