// The expected expansion of make_ule_enum.rs, written by CORVEL_GOLDEN=overwrite.
// Compared as tokens (layout does not matter) by tests/core/lib/golden_files_test.cc,
// compiled and run by tests/golden/crate.

#[repr(u8)]
#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub enum Color {
    Blue = 5,
    Red = 0,
    #[doc = " Between red and blue."]
    Green = 0x1,
    White = 255u8,
}

#[repr(transparent)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[derive(::core::cmp::Ord, ::core::cmp::PartialOrd)]
#[doc = "[`ULE`](corvel::ule::ULE) type for Color"]
pub struct ColorULE(::corvel::ule::EnumByte<Color>);

unsafe impl ::corvel::ule::ULE for ColorULE {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        for byte in bytes {
            match *byte {
                0u8 | 1u8 | 5u8 | 255u8 => {}
                _ => return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>())
            }
        }
        ::core::result::Result::Ok(())
    }
}

impl ::corvel::ule::AsULE for Color {
    type ULE = ColorULE;
    fn to_unaligned(self) -> Self::ULE {
        ColorULE(unsafe {
            ::corvel::ule::EnumByte::new_unchecked(self as u8)
        })
    }
    fn from_unaligned(other: Self::ULE) -> Self {
        unsafe {
            ::core::mem::transmute::<u8, Self>(other.0.get())
        }
    }
}

impl Color {
    #[doc = r" Attempt to construct the value from its corresponding integer,"]
    #[doc = r" returning `None` if not possible"]
    pub(crate) fn new_from_u8(value: u8) -> ::core::option::Option<Self> {
        if ::core::result::Result::is_ok(&<ColorULE as ::corvel::ule::ULE>::validate_bytes(&[value])) {
            let byte = unsafe {
                ::corvel::ule::EnumByte::new_unchecked(value)
            };
            ::core::option::Option::Some(::corvel::ule::AsULE::from_unaligned(ColorULE(byte)))
        } else {
            ::core::option::Option::None
        }
    }
}

const _: () = ::core::assert!(true && Color::Blue as u8 == 5u8 && Color::Red as u8 == 0u8 && Color::Green as u8 == 1u8 && Color::White as u8 == 255u8, "#[make_ule] read other variants than the enum has: a discriminant it accepts is not the one the enum gives that variant; was the enum changed by an attribute macro after #[make_ule]?");

impl<'a>::corvel::maps::CorvelMapKV<'a> for Color {
    type Container = ::corvel::Corvel<'a, Color>;
    type Slice = ::corvel::CorvelSlice<Color>;
    type GetType = ColorULE;
    type OwnedType = Color;
}
