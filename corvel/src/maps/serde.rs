//! `Serialize` and `Deserialize` for maps.
//!
//! Human-readable formats see a map of the entries, each key and value as the vector of
//! its type shows it. Other formats see the map's image through `serialize_bytes`;
//! deserializing borrows it when the format lends its input (zero copy) and copies it
//! otherwise, validating it in both cases.

use alloc::boxed::Box;
use alloc::vec::Vec;
use core::fmt;
use core::marker::PhantomData;

use serde::de::{self, Deserialize, Deserializer, MapAccess, SeqAccess, Visitor};
use serde::ser::{Serialize, Serializer};

use super::storage::{MapEncode, MapKey, MapStorage, MapValue};
use super::{CorvelMap, CorvelMapSlice};

impl<K, V> Serialize for CorvelMapSlice<K, V>
where
    K: MapKey + ?Sized,
    V: MapValue + ?Sized,
    for<'x> <K::Storage as MapStorage>::Value<'x>: Serialize,
    for<'x> <V::Storage as MapStorage>::Value<'x>: Serialize,
{
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        if serializer.is_human_readable() {
            serializer.collect_map(self.iter().map(|(k, v)| {
                (
                    <K::Storage as MapStorage>::value(k),
                    <V::Storage as MapStorage>::value(v),
                )
            }))
        } else {
            serializer.serialize_bytes(self.as_bytes())
        }
    }
}

impl<K, V> Serialize for CorvelMap<'_, K, V>
where
    K: MapKey + ?Sized,
    V: MapValue + ?Sized,
    CorvelMapSlice<K, V>: Serialize,
{
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        self.as_slice().serialize(serializer)
    }
}

/// Reads a map image, borrowing it when the format lends it.
struct BytesVisitor<K: ?Sized, V: ?Sized>(PhantomData<(PhantomData<K>, PhantomData<V>)>);

impl<'de, K: MapKey + ?Sized, V: MapValue + ?Sized> Visitor<'de> for BytesVisitor<K, V> {
    type Value = CorvelMap<'de, K, V>;

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("the bytes of a CorvelMap")
    }

    fn visit_borrowed_bytes<E: de::Error>(self, bytes: &'de [u8]) -> Result<Self::Value, E> {
        CorvelMap::parse_bytes(bytes).map_err(E::custom)
    }

    fn visit_bytes<E: de::Error>(self, bytes: &[u8]) -> Result<Self::Value, E> {
        CorvelMap::parse_byte_box(bytes.into()).map_err(E::custom)
    }

    fn visit_byte_buf<E: de::Error>(self, bytes: Vec<u8>) -> Result<Self::Value, E> {
        CorvelMap::parse_byte_box(bytes.into_boxed_slice()).map_err(E::custom)
    }

    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<Self::Value, A::Error> {
        // A few formats hand byte strings over as sequences of numbers; the size hint is
        // capped so that a hostile one cannot make us reserve much up front.
        let mut bytes = Vec::with_capacity(seq.size_hint().unwrap_or(0).min(4096));
        while let Some(byte) = seq.next_element::<u8>()? {
            bytes.push(byte);
        }
        self.visit_byte_buf(bytes)
    }
}

/// Reads the entries of a human-readable map.
struct EntriesVisitor<K: ?Sized, V: ?Sized>(PhantomData<(PhantomData<K>, PhantomData<V>)>);

impl<'de, K, V> Visitor<'de> for EntriesVisitor<K, V>
where
    K: MapKey + ?Sized,
    V: MapValue + ?Sized,
    K::OwnedType: Deserialize<'de>,
    V::OwnedType: Deserialize<'de>,
    K::Storage: MapEncode<K::OwnedType>,
    V::Storage: MapEncode<V::OwnedType>,
{
    type Value = CorvelMap<'static, K, V>;

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("a map")
    }

    fn visit_map<A: MapAccess<'de>>(self, mut access: A) -> Result<Self::Value, A::Error> {
        let mut entries = Vec::with_capacity(access.size_hint().unwrap_or(0).min(4096));
        while let Some(entry) = access.next_entry::<K::OwnedType, V::OwnedType>()? {
            entries.push(entry);
        }
        Ok(CorvelMap::from_entries(entries))
    }
}

/// Human-readable formats give the entries (of equal keys, the last one wins), the others
/// the image, borrowed when the format lends it.
impl<'de: 'a, 'a, K, V> Deserialize<'de> for CorvelMap<'a, K, V>
where
    K: MapKey + ?Sized,
    V: MapValue + ?Sized,
    K::OwnedType: Deserialize<'de>,
    V::OwnedType: Deserialize<'de>,
    K::Storage: MapEncode<K::OwnedType>,
    V::Storage: MapEncode<V::OwnedType>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            deserializer.deserialize_map(EntriesVisitor(PhantomData))
        } else {
            deserializer.deserialize_bytes(BytesVisitor(PhantomData))
        }
    }
}

/// Reads a map image that the format lends; any other input is refused.
struct BorrowedVisitor<K: ?Sized, V: ?Sized>(PhantomData<(PhantomData<K>, PhantomData<V>)>);

impl<'de, K: MapKey + ?Sized, V: MapValue + ?Sized> Visitor<'de> for BorrowedVisitor<K, V> {
    type Value = &'de CorvelMapSlice<K, V>;

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("the borrowed bytes of a CorvelMapSlice")
    }

    fn visit_borrowed_bytes<E: de::Error>(self, bytes: &'de [u8]) -> Result<Self::Value, E> {
        CorvelMapSlice::parse_bytes(bytes).map_err(E::custom)
    }
}

/// Deserializes only from formats that lend their input; the others fail.
impl<'de: 'a, 'a, K: MapKey + ?Sized, V: MapValue + ?Sized> Deserialize<'de>
    for &'a CorvelMapSlice<K, V>
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        if deserializer.is_human_readable() {
            Err(de::Error::custom(
                "&CorvelMapSlice can only deserialize in zero-copy ways",
            ))
        } else {
            deserializer.deserialize_bytes(BorrowedVisitor(PhantomData))
        }
    }
}

/// What a `VarCorvel` of maps deserializes its elements as: a map of the entries in
/// human-readable formats, the validated image in the others, borrowed or handed over alike.
impl<'de, K, V> Deserialize<'de> for Box<CorvelMapSlice<K, V>>
where
    K: MapKey + ?Sized,
    V: MapValue + ?Sized,
    CorvelMap<'de, K, V>: Deserialize<'de>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        crate::serde_impls::deserialize_boxed_or::<_, CorvelMap<'de, K, V>, _>(deserializer)
    }
}
