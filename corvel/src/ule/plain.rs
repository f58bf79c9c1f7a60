//! ULE forms of the primitive types and of arrays.
//!
//! Byte forms, all little-endian with alignment 1:
//!
//! | type | ULE type | size |
//! |---|---|---|
//! | `u8`, `i8`, `bool` | the type itself | 1 |
//! | `u16`, `i16` | [`RawBytesULE<2>`] | 2 |
//! | `u32`, `i32`, `f32` | [`RawBytesULE<4>`] | 4 |
//! | `u64`, `i64`, `f64` | [`RawBytesULE<8>`] | 8 |
//! | `u128`, `i128` | [`RawBytesULE<16>`] | 16 |
//! | `char` | [`CharULE`] (the scalar value in three bytes) | 3 |
//! | `[T; N]` | `[T::ULE; N]` | `N` times the element's |
//! | `Option<T>` | [`OptionULE<T::ULE>`](super::OptionULE) (a presence byte, then the value or zeros) | 1 more than `T`'s |
//!
//! `usize` and `isize` have no ULE form, since their size depends on the platform.

use core::cmp::Ordering;
use core::fmt;
use core::mem;

use super::{AsULE, UleError, ULE};

/// `N` bytes with alignment 1: the ULE form of the fixed-width integers and floats,
/// stored little-endian. Every byte pattern is valid.
#[repr(transparent)]
#[derive(Copy, Clone, PartialEq, Eq, Hash)]
pub struct RawBytesULE<const N: usize>(pub [u8; N]);

impl<const N: usize> RawBytesULE<N> {
    /// The little-endian bytes.
    #[inline]
    pub const fn as_array(&self) -> &[u8; N] {
        &self.0
    }
}

impl<const N: usize> fmt::Debug for RawBytesULE<N> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "RawBytesULE<{N}>({:?})", self.0)
    }
}

// SAFETY: a transparent wrapper of `[u8; N]`: alignment 1, no padding, every byte pattern
// valid, so only the length needs checking (a zero-sized `RawBytesULE<0>` accepts only the
// empty slice); equality is the derived one, on the bytes.
unsafe impl<const N: usize> ULE for RawBytesULE<N> {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        if length_fits::<Self>(bytes.len()) {
            Ok(())
        } else {
            Err(UleError::length::<Self>(bytes.len()))
        }
    }
}

/// Whether `len` bytes can hold a whole number of `T`; a zero-sized `T` fits only in an
/// empty slice, so that a slice of it has one image.
#[inline]
fn length_fits<T>(len: usize) -> bool {
    match mem::size_of::<T>() {
        0 => len == 0,
        size => len % size == 0,
    }
}

macro_rules! raw_bytes_as_ule {
    ($($ty:ty => $n:literal),* $(,)?) => {$(
        impl AsULE for $ty {
            type ULE = RawBytesULE<$n>;
            #[inline]
            fn to_unaligned(self) -> Self::ULE {
                RawBytesULE(self.to_le_bytes())
            }
            #[inline]
            fn from_unaligned(unaligned: Self::ULE) -> Self {
                <$ty>::from_le_bytes(unaligned.0)
            }
        }
    )*};
}

raw_bytes_as_ule!(
    u16 => 2, i16 => 2,
    u32 => 4, i32 => 4, f32 => 4,
    u64 => 8, i64 => 8, f64 => 8,
    u128 => 16, i128 => 16,
);

// SAFETY: `u8` has size and alignment 1 and every byte pattern is a value.
unsafe impl ULE for u8 {
    #[inline]
    fn validate_bytes(_bytes: &[u8]) -> Result<(), UleError> {
        Ok(())
    }
}

// SAFETY: `i8` has size and alignment 1 and every byte pattern is a value.
unsafe impl ULE for i8 {
    #[inline]
    fn validate_bytes(_bytes: &[u8]) -> Result<(), UleError> {
        Ok(())
    }
}

// SAFETY: `bool` has size and alignment 1; its only values are the bytes 0 and 1, and
// every other byte is rejected.
unsafe impl ULE for bool {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        if bytes.iter().all(|&b| b <= 1) {
            Ok(())
        } else {
            Err(UleError::parse::<bool>())
        }
    }
}

macro_rules! self_as_ule {
    ($($ty:ty),*) => {$(
        impl AsULE for $ty {
            type ULE = $ty;
            #[inline]
            fn to_unaligned(self) -> Self::ULE {
                self
            }
            #[inline]
            fn from_unaligned(unaligned: Self::ULE) -> Self {
                unaligned
            }
        }
    )*};
}

self_as_ule!(u8, i8, bool);

/// The ULE form of `char`: its Unicode scalar value as three little-endian bytes.
///
/// Only scalar values are valid: surrogates (`0xD800..=0xDFFF`) and values above
/// `0x10FFFF` are rejected. Ordering follows `char`.
#[repr(transparent)]
#[derive(Copy, Clone, PartialEq, Eq, Hash)]
pub struct CharULE([u8; 3]);

impl CharULE {
    /// The ULE form of `c`.
    #[inline]
    pub const fn from_char(c: char) -> Self {
        let [a, b, c, _] = (c as u32).to_le_bytes();
        CharULE([a, b, c])
    }

    /// The `char` this value stands for.
    #[inline]
    pub fn to_char(self) -> char {
        let [a, b, c] = self.0;
        // Every way to make a `CharULE` (from a `char`, or from validated bytes) holds a
        // scalar value, so the fallback is never taken; it keeps this conversion total.
        char::from_u32(u32::from_le_bytes([a, b, c, 0])).unwrap_or(char::REPLACEMENT_CHARACTER)
    }

    /// The three little-endian bytes of the scalar value.
    #[inline]
    pub const fn as_array(&self) -> &[u8; 3] {
        &self.0
    }
}

impl fmt::Debug for CharULE {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "CharULE({:?})", self.to_char())
    }
}

impl PartialOrd for CharULE {
    fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
        Some(self.cmp(other))
    }
}

impl Ord for CharULE {
    fn cmp(&self, other: &Self) -> Ordering {
        self.to_char().cmp(&other.to_char())
    }
}

// SAFETY: a transparent wrapper of `[u8; 3]`: alignment 1, no padding. The validator
// checks the length and accepts a chunk only when its value is a Unicode scalar value,
// which are exactly the values `CharULE` can hold; equality is the derived one, on the
// bytes.
unsafe impl ULE for CharULE {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        if bytes.len() % 3 != 0 {
            return Err(UleError::length::<Self>(bytes.len()));
        }
        for chunk in bytes.chunks_exact(3) {
            let value = u32::from_le_bytes([chunk[0], chunk[1], chunk[2], 0]);
            if char::from_u32(value).is_none() {
                return Err(UleError::parse::<Self>());
            }
        }
        Ok(())
    }
}

impl AsULE for char {
    type ULE = CharULE;
    #[inline]
    fn to_unaligned(self) -> Self::ULE {
        CharULE::from_char(self)
    }
    #[inline]
    fn from_unaligned(unaligned: Self::ULE) -> Self {
        unaligned.to_char()
    }
}

// SAFETY: an array of `T: ULE` has alignment 1 and no padding, since its elements have
// neither and follow each other without gaps. The validator checks that the length is a
// whole number of arrays (only the empty slice for a zero-sized array) and then hands the
// bytes to the element validator, which checks every element. Equality of arrays is
// element-wise, so it agrees with equality of bytes when the element's does.
unsafe impl<T: ULE, const N: usize> ULE for [T; N] {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        if !length_fits::<Self>(bytes.len()) {
            return Err(UleError::length::<Self>(bytes.len()));
        }
        T::validate_bytes(bytes)
    }
}

impl<T: AsULE, const N: usize> AsULE for [T; N] {
    type ULE = [T::ULE; N];
    #[inline]
    fn to_unaligned(self) -> Self::ULE {
        self.map(T::to_unaligned)
    }
    #[inline]
    fn from_unaligned(unaligned: Self::ULE) -> Self {
        unaligned.map(T::from_unaligned)
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    fn round_trip<T: AsULE + PartialEq + fmt::Debug>(values: &[T]) {
        for &v in values {
            let ule = v.to_unaligned();
            let bytes = ULE::as_bytes(&ule);
            let parsed = <T::ULE as ULE>::parse_bytes(bytes).unwrap();
            assert_eq!(T::from_unaligned(parsed[0]), v);
        }
    }

    #[test]
    fn primitives_round_trip() {
        round_trip(&[0u8, 1, 255]);
        round_trip(&[i8::MIN, -1, 0, i8::MAX]);
        round_trip(&[false, true]);
        round_trip(&[0u16, 0x1234, u16::MAX]);
        round_trip(&[i16::MIN, -2, i16::MAX]);
        round_trip(&[0u32, 0xdead_beef, u32::MAX]);
        round_trip(&[i32::MIN, -3, i32::MAX]);
        round_trip(&[u64::MAX, 7]);
        round_trip(&[i64::MIN, 7]);
        round_trip(&[u128::MAX, 1 << 100]);
        round_trip(&[i128::MIN, -1]);
        round_trip(&[0.5f32, -0.0, f32::INFINITY]);
        round_trip(&[1e300f64, f64::MIN_POSITIVE]);
        round_trip(&['\0', 'a', 'é', '\u{D7FF}', '\u{E000}', '\u{10FFFF}']);
        round_trip(&[[1u16, 2, 3], [4, 5, 6]]);
        round_trip(&[['x', 'y']]);
    }

    #[test]
    fn little_endian_images() {
        assert_eq!(0x0102_0304u32.to_unaligned().0, [4, 3, 2, 1]);
        assert_eq!((-2i16).to_unaligned().0, [0xfe, 0xff]);
        assert_eq!(
            CharULE::from_char('\u{10FFFF}').as_array(),
            &[0xff, 0xff, 0x10]
        );
        assert_eq!(1.0f32.to_unaligned().0, 1.0f32.to_bits().to_le_bytes());
    }

    #[test]
    fn validators_reject_invalid_patterns() {
        // Every byte above 1 is an invalid bool.
        for b in 2..=255u8 {
            assert_eq!(bool::parse_bytes(&[0, b]), Err(UleError::parse::<bool>()));
        }
        assert!(bool::parse_bytes(&[0, 1, 1, 0]).is_ok());
        // Surrogates and values past the last scalar value are invalid chars.
        for value in [0xD800u32, 0xDABC, 0xDFFF, 0x11_0000, 0xFF_FFFF] {
            let b = value.to_le_bytes();
            assert_eq!(
                CharULE::parse_bytes(&[b[0], b[1], b[2]]),
                Err(UleError::parse::<CharULE>()),
                "{value:#x}"
            );
        }
        assert_eq!(
            CharULE::parse_bytes(&[0, 0]),
            Err(UleError::length::<CharULE>(2))
        );
        assert_eq!(
            RawBytesULE::<4>::parse_bytes(&[0; 6]),
            Err(UleError::length::<RawBytesULE<4>>(6))
        );
        assert_eq!(
            <[CharULE; 2]>::parse_bytes(&[0; 3]),
            Err(UleError::length::<[CharULE; 2]>(3))
        );
        assert_eq!(
            <[bool; 2]>::parse_bytes(&[1, 2]),
            Err(UleError::parse::<bool>())
        );
    }

    #[test]
    fn zero_sized_arrays_have_one_image() {
        assert_eq!(<[u8; 0]>::parse_bytes(&[]).map(<[_]>::len), Ok(0));
        assert_eq!(
            <[u8; 0]>::parse_bytes(&[1]),
            Err(UleError::length::<[u8; 0]>(1))
        );
        assert!(RawBytesULE::<0>::parse_bytes(&[0]).is_err());
    }

    #[test]
    fn char_ule_orders_like_char() {
        let mut v = ['z', 'a', '\u{10000}', '\u{FF}'].map(CharULE::from_char);
        v.sort();
        assert_eq!(v.map(CharULE::to_char), ['a', 'z', '\u{FF}', '\u{10000}']);
    }
}
