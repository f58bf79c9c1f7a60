//! The error returned when bytes are not a valid image of a map.

use core::fmt;

use crate::ule::UleError;

/// Why a byte slice is not a valid image of a [`CorvelMap`](super::CorvelMap).
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
#[non_exhaustive]
pub enum MapError {
    /// The bytes are too short for the header, or for the key section it announces.
    InvalidLength {
        /// The length of the rejected slice.
        len: usize,
    },
    /// The key section is not a valid slice of the key type.
    Keys(UleError),
    /// The value section is not a valid slice of the value type.
    Values(UleError),
    /// The sections hold different numbers of elements.
    CountMismatch {
        /// The number of keys.
        keys: usize,
        /// The number of values.
        values: usize,
    },
    /// The image is not empty but holds no entry (the empty map has the empty image only).
    NoEntries,
    /// The key at `index` is smaller than the one before it.
    Unsorted {
        /// The position of the out-of-order key.
        index: usize,
    },
    /// The key at `index` is equal to the one before it.
    DuplicateKey {
        /// The position of the second of the two equal keys.
        index: usize,
    },
}

impl fmt::Display for MapError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match *self {
            MapError::InvalidLength { len } => {
                write!(
                    f,
                    "{len} bytes are too short for the map header and its keys"
                )
            }
            MapError::Keys(e) => write!(f, "invalid map keys: {e}"),
            MapError::Values(e) => write!(f, "invalid map values: {e}"),
            MapError::CountMismatch { keys, values } => {
                write!(f, "the map has {keys} keys but {values} values")
            }
            MapError::NoEntries => f.write_str("a non-empty map image holds no entry"),
            MapError::Unsorted { index } => {
                write!(f, "map key {index} is smaller than the key before it")
            }
            MapError::DuplicateKey { index } => {
                write!(f, "map key {index} is equal to the key before it")
            }
        }
    }
}

impl core::error::Error for MapError {
    fn source(&self) -> Option<&(dyn core::error::Error + 'static)> {
        match self {
            MapError::Keys(e) | MapError::Values(e) => Some(e),
            _ => None,
        }
    }
}
