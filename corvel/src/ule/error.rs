//! The error returned when bytes are not a valid image of a ULE or VarULE type.

use core::any;
use core::fmt;

/// Why a byte slice is not a valid image of a [`ULE`](super::ULE) slice or a
/// [`VarULE`](super::VarULE) value. Each variant names the type being parsed.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
#[non_exhaustive]
pub enum UleError {
    /// The slice has a length that no value of the type can have.
    InvalidLength {
        /// The name of the type being parsed.
        ty: &'static str,
        /// The length of the rejected slice.
        len: usize,
    },
    /// The slice has the right length but its contents are not a valid value.
    ParseError {
        /// The name of the type being parsed.
        ty: &'static str,
    },
}

impl UleError {
    /// The error for a slice of `len` bytes, a length no image of a `T` slice has.
    #[inline]
    pub fn length<T: ?Sized>(len: usize) -> Self {
        UleError::InvalidLength {
            ty: any::type_name::<T>(),
            len,
        }
    }

    /// The error for bytes that are not a valid `T`.
    #[inline]
    pub fn parse<T: ?Sized>() -> Self {
        UleError::ParseError {
            ty: any::type_name::<T>(),
        }
    }
}

impl fmt::Display for UleError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match *self {
            UleError::InvalidLength { ty, len } => {
                write!(f, "invalid length {len} for a slice of type {ty}")
            }
            UleError::ParseError { ty } => write!(f, "could not parse bytes as type {ty}"),
        }
    }
}

impl core::error::Error for UleError {}

#[cfg(test)]
mod tests {
    use super::*;
    use alloc::string::ToString;

    #[test]
    fn messages_name_the_type() {
        assert_eq!(
            UleError::length::<u32>(3).to_string(),
            "invalid length 3 for a slice of type u32"
        );
        assert_eq!(
            UleError::parse::<str>().to_string(),
            "could not parse bytes as type str"
        );
        assert_ne!(UleError::parse::<u8>(), UleError::parse::<i8>());
    }
}
