//! The error of values that do not fit the index format they are encoded in.

use core::fmt;

use super::format::{Sealed, VarCorvelFormat};

/// Why values could not be encoded: their element count or their data length is larger
/// than the index format holds ([`VarCorvelFormat::MAX_VALUE`]), or their encoded length
/// does not fit a `usize`.
///
/// The fallible constructors return it
/// ([`VarCorvel::try_from_elements`](crate::VarCorvel::try_from_elements),
/// [`VarCorvelCow::try_from_encodeable`](crate::VarCorvelCow::try_from_encodeable),
/// [`MultiFieldsULE::try_compute_encoded_len_for`](crate::ule::MultiFieldsULE::try_compute_encoded_len_for),
/// [`EncodeAsVarULE::try_encode_var_ule_len`](crate::ule::EncodeAsVarULE::try_encode_var_ule_len)),
/// and deserialization reports it as the format's error; the panicking ones (the `From`
/// impls, `from_elements`, `encode_varule_to_box`) panic with its message, prefixed with
/// `corvel: `:
///
/// ```
/// use corvel::vecs::{Index32, Index8};
/// use corvel::VarCorvel;
///
/// let many = vec![""; 256];
/// let error = VarCorvel::<str, Index8>::try_from_elements(&many).unwrap_err();
/// assert_eq!(
///     error.to_string(),
///     "element count of 256 does not fit the Index8 index format (at most 255); use a wider format"
/// );
/// assert_eq!(VarCorvel::<str, Index32>::try_from_elements(&many).unwrap().len(), 256);
/// ```
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct CapacityError {
    kind: Kind,
}

#[derive(Debug, Clone, Copy, PartialEq, Eq)]
enum Kind {
    DoesNotFit {
        what: &'static str,
        value: usize,
        format: &'static str,
        max: usize,
    },
    Overflow {
        what: &'static str,
    },
}

impl CapacityError {
    /// `value`, a count, an offset or a data length named by `what`, exceeds `F`'s maximum.
    #[cold]
    pub(crate) fn does_not_fit<F: VarCorvelFormat>(what: &'static str, value: usize) -> Self {
        CapacityError {
            kind: Kind::DoesNotFit {
                what,
                value,
                format: <F as Sealed>::NAME,
                max: F::MAX_VALUE,
            },
        }
    }

    /// The length named by `what` overflows `usize`.
    #[cold]
    pub(crate) fn overflow(what: &'static str) -> Self {
        CapacityError {
            kind: Kind::Overflow { what },
        }
    }

    /// Panics with the message of the error; the panicking constructors end here.
    #[cold]
    #[track_caller]
    pub(crate) fn panic(self) -> ! {
        panic!("corvel: {self}")
    }
}

impl fmt::Display for CapacityError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self.kind {
            Kind::DoesNotFit {
                what,
                value,
                format,
                max,
            } => write!(
                f,
                "{what} of {value} does not fit the {format} index format (at most {max}); \
                 use a wider format"
            ),
            Kind::Overflow { what } => write!(f, "{what} overflows usize"),
        }
    }
}

impl core::error::Error for CapacityError {}
