// A union has no single layout of fields to copy; it is refused at the whole item, which is
// not printed back.

#[corvel::make_ule(BitsULE)]
#[repr(C)]
union Bits {
    int: u32,
    float: f32,
}
