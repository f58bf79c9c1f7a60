//! `Serialize` and `Deserialize` for the containers.
//!
//! Human-readable formats see the values: a sequence of elements for a vector, the value
//! itself for a [`VarCorvelCow`]. Other formats see the raw bytes through
//! `serialize_bytes`; deserializing borrows them when the format lends its input (zero
//! copy) and copies them otherwise, validating them in both cases.
//!
//! Deserializing never panics on any input: invalid bytes, and values that do not fit a
//! vector's index format, are errors of the deserializer.

use alloc::boxed::Box;
use alloc::vec::Vec;
use core::fmt;
use core::marker::PhantomData;

use serde::de::{self, Deserialize, Deserializer, SeqAccess, Visitor};
use serde::ser::{Serialize, Serializer};

use crate::ule::{try_encode_varule_to_box, AsULE, EncodeAsVarULE, OptionVarULE, UleError, VarULE};
use crate::vecs::VarCorvelFormat;
use crate::{Corvel, CorvelSlice, VarCorvel, VarCorvelCow, VarCorvelSlice};

/// A value rebuilt from raw bytes, borrowing them when they live long enough.
trait FromRawBytes<'de>: Sized {
    /// What the visitor expects, for error messages.
    const EXPECTING: &'static str;
    /// Validates and borrows `bytes`.
    fn from_borrowed(bytes: &'de [u8]) -> Result<Self, UleError>;
    /// Validates and copies `bytes`.
    fn from_copied(bytes: &[u8]) -> Result<Self, UleError>;
}

struct RawBytesVisitor<T>(PhantomData<T>);

impl<'de, T: FromRawBytes<'de>> Visitor<'de> for RawBytesVisitor<T> {
    type Value = T;

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(T::EXPECTING)
    }

    fn visit_borrowed_bytes<E: de::Error>(self, bytes: &'de [u8]) -> Result<T, E> {
        T::from_borrowed(bytes).map_err(E::custom)
    }

    fn visit_bytes<E: de::Error>(self, bytes: &[u8]) -> Result<T, E> {
        T::from_copied(bytes).map_err(E::custom)
    }

    fn visit_byte_buf<E: de::Error>(self, bytes: Vec<u8>) -> Result<T, E> {
        T::from_copied(&bytes).map_err(E::custom)
    }

    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<T, A::Error> {
        // A few formats hand byte strings over as sequences of numbers; the size hint is
        // capped so that a hostile one cannot make us reserve much up front.
        let mut bytes = Vec::with_capacity(seq.size_hint().unwrap_or(0).min(4096));
        while let Some(byte) = seq.next_element::<u8>()? {
            bytes.push(byte);
        }
        T::from_copied(&bytes).map_err(de::Error::custom)
    }
}

/// A boxed `VarULE` value read from its bytes.
struct Boxed<V: ?Sized>(Box<V>);

impl<'de, V: VarULE + ?Sized> FromRawBytes<'de> for Boxed<V> {
    const EXPECTING: &'static str = "the bytes of a VarULE value";

    fn from_borrowed(bytes: &'de [u8]) -> Result<Self, UleError> {
        Self::from_copied(bytes)
    }

    fn from_copied(bytes: &[u8]) -> Result<Self, UleError> {
        V::parse_bytes(bytes).map(|value| Boxed(value.to_boxed()))
    }
}

/// Validates the bytes a binary format holds for a `V` and boxes them, whether the format
/// lends them (a byte slice) or hands them over (a reader): what the generated
/// `Deserialize for Box<NameULE>` reads in formats that are not human-readable.
#[doc(hidden)]
pub fn deserialize_boxed<'de, V, D>(deserializer: D) -> Result<Box<V>, D::Error>
where
    V: VarULE + ?Sized,
    D: Deserializer<'de>,
{
    deserialize_raw::<D, Boxed<V>>(deserializer).map(|boxed| boxed.0)
}

/// A boxed `V` read as the value `E` that encodes it in human-readable formats, and as its
/// validated bytes in the others.
pub(crate) fn deserialize_boxed_or<'de, V, E, D>(deserializer: D) -> Result<Box<V>, D::Error>
where
    V: VarULE + ?Sized,
    E: Deserialize<'de> + EncodeAsVarULE<V>,
    D: Deserializer<'de>,
{
    if deserializer.is_human_readable() {
        let value = E::deserialize(deserializer)?;
        try_encode_varule_to_box(&value).map_err(de::Error::custom)
    } else {
        deserialize_boxed(deserializer)
    }
}

fn deserialize_raw<'de, D: Deserializer<'de>, T: FromRawBytes<'de>>(
    deserializer: D,
) -> Result<T, D::Error> {
    deserializer.deserialize_bytes(RawBytesVisitor::<T>(PhantomData))
}

/// A `VarULE` type whose references deserialize only from formats that lend their input,
/// through [`deserialize_borrowed`].
trait ZeroCopyOnly: VarULE {
    /// What the visitor expects, for error messages.
    const EXPECTING: &'static str;
    /// The error of a human-readable format.
    const READABLE_ERROR: &'static str;
}

/// A reference read from bytes the format lends.
struct Borrowed<'a, V: ?Sized>(&'a V);

impl<'de: 'a, 'a, V: ZeroCopyOnly + ?Sized> FromRawBytes<'de> for Borrowed<'a, V> {
    const EXPECTING: &'static str = V::EXPECTING;

    fn from_borrowed(bytes: &'de [u8]) -> Result<Self, UleError> {
        V::parse_bytes(bytes).map(Borrowed)
    }

    fn from_copied(_: &[u8]) -> Result<Self, UleError> {
        Err(UleError::parse::<&V>())
    }
}

/// Validates and borrows the bytes a binary format lends; a human-readable format, or one
/// that hands its bytes over, fails.
fn deserialize_borrowed<'de: 'a, 'a, V, D>(deserializer: D) -> Result<&'a V, D::Error>
where
    V: ZeroCopyOnly + ?Sized,
    D: Deserializer<'de>,
{
    if deserializer.is_human_readable() {
        Err(de::Error::custom(V::READABLE_ERROR))
    } else {
        deserialize_raw::<D, Borrowed<'a, V>>(deserializer).map(|borrowed| borrowed.0)
    }
}

impl<T: AsULE + Serialize> Serialize for CorvelSlice<T> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        if serializer.is_human_readable() {
            serializer.collect_seq(self.iter())
        } else {
            serializer.serialize_bytes(self.as_bytes())
        }
    }
}

impl<T: AsULE + Serialize> Serialize for Corvel<'_, T> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        self.as_slice().serialize(serializer)
    }
}

impl<'de: 'a, 'a, T: AsULE> FromRawBytes<'de> for Corvel<'a, T> {
    const EXPECTING: &'static str = "the bytes of a Corvel";

    fn from_borrowed(bytes: &'de [u8]) -> Result<Self, UleError> {
        Corvel::parse_bytes(bytes)
    }

    fn from_copied(bytes: &[u8]) -> Result<Self, UleError> {
        CorvelSlice::<T>::parse_bytes(bytes)
            .map(|slice| Corvel::new_owned(slice.as_ule_slice().to_vec()))
    }
}

impl<'de: 'a, 'a, T: AsULE + Deserialize<'de>> Deserialize<'de> for Corvel<'a, T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            Vec::<T>::deserialize(deserializer).map(Corvel::from)
        } else {
            deserialize_raw(deserializer)
        }
    }
}

impl<T: AsULE> ZeroCopyOnly for CorvelSlice<T> {
    const EXPECTING: &'static str = "the borrowed bytes of a CorvelSlice";
    const READABLE_ERROR: &'static str = "&CorvelSlice can only deserialize in zero-copy ways";
}

impl<'de: 'a, 'a, T: AsULE> Deserialize<'de> for &'a CorvelSlice<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_borrowed(deserializer)
    }
}

impl<T: VarULE + ?Sized + Serialize, F: VarCorvelFormat> Serialize for VarCorvelSlice<T, F> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        if serializer.is_human_readable() {
            serializer.collect_seq(self.iter())
        } else {
            serializer.serialize_bytes(self.as_bytes())
        }
    }
}

impl<T: VarULE + ?Sized + Serialize, F: VarCorvelFormat> Serialize for VarCorvel<'_, T, F> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        self.as_slice().serialize(serializer)
    }
}

impl<'de: 'a, 'a, T: VarULE + ?Sized, F: VarCorvelFormat> FromRawBytes<'de>
    for VarCorvel<'a, T, F>
{
    const EXPECTING: &'static str = "the bytes of a VarCorvel";

    fn from_borrowed(bytes: &'de [u8]) -> Result<Self, UleError> {
        VarCorvel::parse_bytes(bytes)
    }

    fn from_copied(bytes: &[u8]) -> Result<Self, UleError> {
        VarCorvelSlice::<T, F>::parse_bytes(bytes)
            .map(|slice| VarCorvel::new_owned(slice.to_boxed()))
    }
}

impl<'de: 'a, 'a, T, F> Deserialize<'de> for VarCorvel<'a, T, F>
where
    T: VarULE + ?Sized,
    F: VarCorvelFormat,
    Box<T>: Deserialize<'de> + EncodeAsVarULE<T>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            let elements = Vec::<Box<T>>::deserialize(deserializer)?;
            VarCorvel::try_from_elements(&elements).map_err(de::Error::custom)
        } else {
            deserialize_raw(deserializer)
        }
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat> ZeroCopyOnly for VarCorvelSlice<T, F> {
    const EXPECTING: &'static str = "the borrowed bytes of a VarCorvelSlice";
    const READABLE_ERROR: &'static str = "&VarCorvelSlice can only deserialize in zero-copy ways";
}

impl<'de: 'a, 'a, T: VarULE + ?Sized, F: VarCorvelFormat> Deserialize<'de>
    for &'a VarCorvelSlice<T, F>
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_borrowed(deserializer)
    }
}

impl<V: VarULE + ?Sized + Serialize> Serialize for VarCorvelCow<'_, V> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        if serializer.is_human_readable() {
            (**self).serialize(serializer)
        } else {
            serializer.serialize_bytes((**self).as_bytes())
        }
    }
}

impl<'de: 'a, 'a, V: VarULE + ?Sized> FromRawBytes<'de> for VarCorvelCow<'a, V> {
    const EXPECTING: &'static str = "the bytes of a VarCorvelCow";

    fn from_borrowed(bytes: &'de [u8]) -> Result<Self, UleError> {
        VarCorvelCow::parse_bytes(bytes)
    }

    fn from_copied(bytes: &[u8]) -> Result<Self, UleError> {
        V::parse_bytes(bytes).map(|value| VarCorvelCow::new_owned(value.to_boxed()))
    }
}

impl<'de: 'a, 'a, V> Deserialize<'de> for VarCorvelCow<'a, V>
where
    V: VarULE + ?Sized,
    Box<V>: Deserialize<'de>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            Box::<V>::deserialize(deserializer).map(VarCorvelCow::new_owned)
        } else {
            deserialize_raw(deserializer)
        }
    }
}

// A boxed slice or map is what a `VarCorvel` of them deserializes its elements as, and what a
// user who owns one reads: the values in human-readable formats, the validated bytes in the
// others, borrowed or handed over alike.

impl<'de, T: AsULE + Deserialize<'de>> Deserialize<'de> for Box<CorvelSlice<T>> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_boxed_or::<_, Vec<T>, _>(deserializer)
    }
}

impl<'de, T, F> Deserialize<'de> for Box<VarCorvelSlice<T, F>>
where
    T: VarULE + ?Sized,
    F: VarCorvelFormat,
    Box<T>: Deserialize<'de>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_boxed_or::<_, Vec<Box<T>>, _>(deserializer)
    }
}

impl<V: VarULE + ?Sized + Serialize> Serialize for OptionVarULE<V> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        if serializer.is_human_readable() {
            self.get().serialize(serializer)
        } else {
            serializer.serialize_bytes(self.as_bytes())
        }
    }
}

impl<'de, V> Deserialize<'de> for Box<OptionVarULE<V>>
where
    V: VarULE + ?Sized,
    Box<V>: Deserialize<'de> + EncodeAsVarULE<V>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_boxed_or::<_, Option<Box<V>>, _>(deserializer)
    }
}

impl<V: VarULE + ?Sized> ZeroCopyOnly for OptionVarULE<V> {
    const EXPECTING: &'static str = "the borrowed bytes of an OptionVarULE";
    const READABLE_ERROR: &'static str = "&OptionVarULE can only deserialize in zero-copy ways";
}

impl<'de: 'a, 'a, V: VarULE + ?Sized> Deserialize<'de> for &'a OptionVarULE<V> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_borrowed(deserializer)
    }
}
