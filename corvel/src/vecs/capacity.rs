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
/// [`try_encode_varule_to_box`](crate::ule::try_encode_varule_to_box),
/// [`MultiFieldsULE::try_compute_encoded_len_for`](crate::ule::MultiFieldsULE::try_compute_encoded_len_for),
/// [`EncodeAsVarULE::try_encode_var_ule_len`](crate::ule::EncodeAsVarULE::try_encode_var_ule_len)),
/// and deserialization reports it as the format's error. Its message names the index that
/// is too narrow and what to write instead: `VarCorvel<T, Index32>` for a vector,
/// `#[corvel::format(corvel::vecs::Index32)]` for the unsized fields of a `#[make_varule]`
/// struct. The panicking constructors (the `From` impls, `from_elements`,
/// `encode_varule_to_box`, ...) panic with the same message, prefixed with `corvel: ` and
/// followed by the name of their fallible twin:
///
/// ```
/// use corvel::vecs::{Index32, Index8};
/// use corvel::VarCorvel;
///
/// let many = vec![""; 256];
/// let error = VarCorvel::<str, Index8>::try_from_elements(&many).unwrap_err();
/// assert_eq!(
///     error.to_string(),
///     "element count of 256 does not fit the Index8 index format (at most 255); use a wider \
///      format: `VarCorvel<T, corvel::vecs::Index32>` in place of `VarCorvel<T, Index8>`"
/// );
/// assert_eq!(VarCorvel::<str, Index32>::try_from_elements(&many).unwrap().len(), 256);
///
/// let panic = std::panic::catch_unwind(|| VarCorvel::<str, Index8>::from(&many)).unwrap_err();
/// assert_eq!(
///     panic.downcast_ref::<String>().unwrap(),
///     &format!("corvel: {error}; or build it with `VarCorvel::try_from_elements`, which \
///               returns this as an error")
/// );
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
        holder: Holder,
    },
    Overflow {
        what: &'static str,
    },
}

/// What holds the index that is too narrow, which decides where a wider one is written.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub(crate) enum Holder {
    /// A `VarCorvel` or `VarCorvelSlice`: its second type parameter.
    Vector,
    /// The tail of a `make_varule` companion with several unsized fields: its
    /// `#[corvel::format(..)]`.
    Fields,
}

impl CapacityError {
    /// `value`, a count, an offset or a data length named by `what`, exceeds `F`'s maximum
    /// in the index of `holder`.
    #[cold]
    pub(crate) fn does_not_fit<F: VarCorvelFormat>(
        holder: Holder,
        what: &'static str,
        value: usize,
    ) -> Self {
        CapacityError {
            kind: Kind::DoesNotFit {
                what,
                value,
                format: <F as Sealed>::NAME,
                max: F::MAX_VALUE,
                holder,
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

    /// Panics with the message of the error: what the encoders' own length methods do, where
    /// no constructor is there to name.
    #[cold]
    #[track_caller]
    pub(crate) fn panic(self) -> ! {
        panic!("corvel: {self}")
    }

    /// Panics with the message of the error and the name of `fallible`, the constructor
    /// that returns it instead: the panicking constructors end here.
    #[cold]
    #[track_caller]
    pub(crate) fn panic_for(self, fallible: &'static str) -> ! {
        panic!("corvel: {self}; or build it with `{fallible}`, which returns this as an error")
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
                holder,
            } => {
                write!(
                    f,
                    "{what} of {value} does not fit the {format} index format (at most {max}); "
                )?;
                // Index16 is the default, written `VarCorvel<T>`; Index32 is the widest, and
                // what it cannot hold only fits in several values.
                let written = match format {
                    "Index8" => "VarCorvel<T, Index8>",
                    "Index16" => "VarCorvel<T>",
                    _ => return f.write_str("no wider format exists: split the data"),
                };
                match holder {
                    Holder::Vector => write!(
                        f,
                        "use a wider format: `VarCorvel<T, corvel::vecs::Index32>` in place of \
                         `{written}`"
                    ),
                    Holder::Fields => f.write_str(
                        "use a wider format: `#[corvel::format(corvel::vecs::Index32)]` on the \
                         `#[make_varule]` struct",
                    ),
                }
            }
            Kind::Overflow { what } => write!(f, "{what} overflows usize"),
        }
    }
}

impl core::error::Error for CapacityError {}
