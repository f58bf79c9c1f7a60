// A variant under `cfg` may be left out of the build while the byte type, written from the
// tokens the macro saw, would still accept its discriminant; such enums are refused at the
// attribute, whether `cfg` is written directly or produced by `cfg_attr`.

#[corvel::make_ule(RemovedULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
#[repr(u8)]
pub enum Removed {
    A = 0,
    #[cfg(any())]
    B = 1,
    C = 2,
}

#[corvel::make_ule(FeatureGatedULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
#[repr(u8)]
pub enum FeatureGated {
    A = 0,
    #[cfg_attr(not(feature = "never"), cfg(any()))]
    B = 1,
}

// The same, one `cfg_attr` deeper.
#[corvel::make_ule(NestedULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
#[repr(u8)]
pub enum Nested {
    #[cfg_attr(all(), cfg_attr(all(), doc = "nested", cfg(any())))]
    A = 0,
}

fn main() {}
