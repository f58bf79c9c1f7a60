//! The unsized form of a map: its validated bytes, read in place.

use alloc::borrow::ToOwned;
use alloc::boxed::Box;
use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::iter::FusedIterator;
use core::marker::PhantomData;

use super::storage::{MapKey, MapKeyStorage, MapStorage, MapValue, Store};
use super::{CorvelMap, MapError};
use crate::ule::{AsULE, UleError, VarULE};

/// The width of the header: the length of the key section, as a little-endian `u32`.
pub(super) const HEADER_LEN: usize = 4;

/// The entries of a map, keys sorted, read in place from validated bytes: the unsized
/// form of [`CorvelMap<K, V>`](CorvelMap), which has the constructors and documents the
/// order of the keys.
///
/// # Byte layout
///
/// - The empty map is zero bytes.
/// - A map of `n ≥ 1` entries is the byte length `L` of its key section as a
///   little-endian `u32`, then the key section: the image of the `n` keys, in increasing
///   order, as a [`Store<K>`](super::Store); then the value section: the image of the `n`
///   values, in the order of their keys, as a [`Store<V>`](super::Store), up to the end.
///
/// A store is a [`CorvelSlice<T>`](crate::CorvelSlice) for a fixed-size `T` (the ULE
/// images back to back) and a [`VarCorvelSlice<T, Index32>`](crate::VarCorvelSlice) for a
/// variable-size one. For example the map `{1u16: "a", 7: "bc"}` is
/// `[4, 0, 0, 0,  1, 0,  7, 0,  2, 0, 0, 0,  1, 0, 0, 0,  b'a', b'b', b'c']`.
///
/// Validation accepts exactly these images: a header whose key section fits in the bytes,
/// two sections that each pass their store's validator and hold the same number (at
/// least one) of elements, and keys that increase strictly in the map's order. Every map
/// thus has a single image.
#[repr(transparent)]
pub struct CorvelMapSlice<K: ?Sized, V: ?Sized> {
    keys: PhantomData<K>,
    values: PhantomData<V>,
    entire_slice: [u8],
}

/// The key and value stores of a map image.
type Stores<'b, K, V> = (&'b Store<K>, &'b Store<V>);

/// The two sections of a map image; the empty image has empty sections. Reads stay in
/// bounds on any bytes.
fn sections(bytes: &[u8]) -> (&[u8], &[u8]) {
    let Some((header, rest)) = bytes.split_first_chunk::<HEADER_LEN>() else {
        return (&[], &[]);
    };
    let keys_len = usize::try_from(u32::from_le_bytes(*header)).unwrap_or(usize::MAX);
    rest.split_at(keys_len.min(rest.len()))
}

impl<K: MapKey + ?Sized, V: MapValue + ?Sized> CorvelMapSlice<K, V> {
    // A byte view: the empty image is the empty map.
    byte_view_constructors!(
        empty: "The empty map.",
        valid: "[`validate_layout`](Self::validate_layout)"
    );

    /// Turns a box of map bytes into a boxed map, reusing the allocation.
    ///
    /// # Safety
    ///
    /// `bytes` must pass [`validate_layout`](Self::validate_layout).
    #[inline]
    pub(super) unsafe fn from_boxed_bytes_unchecked(bytes: Box<[u8]>) -> Box<Self> {
        // SAFETY: as in `from_bytes_unchecked_const` (`byte_view_constructors!`), the cast
        // keeps address and length, and `Self` has the size and alignment of the `[u8]`
        // allocation, so the box frees it with the layout it was made with. The caller
        // guarantees the contents.
        unsafe { Box::from_raw(Box::into_raw(bytes) as *mut Self) }
    }

    /// Validates `bytes` as a map and views them as one, without copying. Returns the
    /// first problem found: a header or section that is malformed, sections of different
    /// lengths, or keys out of order or repeated. Never panics.
    pub fn parse_bytes(bytes: &[u8]) -> Result<&Self, MapError> {
        Self::validate(bytes)?;
        // SAFETY: `validate` checks the layout first.
        Ok(unsafe { Self::from_bytes_unchecked_const(bytes) })
    }

    /// Checks everything that [`parse_bytes`](Self::parse_bytes) checks.
    pub fn validate(bytes: &[u8]) -> Result<(), MapError> {
        let Some((keys, _)) = Self::validate_layout(bytes)? else {
            return Ok(());
        };
        let keys_item = |i| {
            <K::Storage as MapStorage>::item(keys, i)
                .ok_or_else(|| MapError::Keys(UleError::parse::<Store<K>>()))
        };
        let mut previous = keys_item(0)?;
        for index in 1..<K::Storage as MapStorage>::count(keys) {
            let key = keys_item(index)?;
            match <K::Storage as MapKeyStorage>::cmp_items(previous, key) {
                Ordering::Less => previous = key,
                Ordering::Equal => return Err(MapError::DuplicateKey { index }),
                Ordering::Greater => return Err(MapError::Unsorted { index }),
            }
        }
        Ok(())
    }

    /// Checks the header, both sections and their lengths, but not the order of the keys,
    /// and returns the two stores (`None` for the empty image). Memory safety rests on
    /// this check alone: the order only decides what lookups find.
    fn validate_layout(bytes: &[u8]) -> Result<Option<Stores<'_, K, V>>, MapError> {
        if bytes.is_empty() {
            return Ok(None);
        }
        let too_short = MapError::InvalidLength { len: bytes.len() };
        let (header, rest) = bytes.split_first_chunk::<HEADER_LEN>().ok_or(too_short)?;
        let keys_len = usize::try_from(u32::from_le_bytes(*header)).map_err(|_| too_short)?;
        if keys_len > rest.len() {
            return Err(too_short);
        }
        let (key_bytes, value_bytes) = rest.split_at(keys_len);
        let keys = Store::<K>::parse_bytes(key_bytes).map_err(MapError::Keys)?;
        let values = Store::<V>::parse_bytes(value_bytes).map_err(MapError::Values)?;
        let count = <K::Storage as MapStorage>::count(keys);
        let value_count = <V::Storage as MapStorage>::count(values);
        if count != value_count {
            return Err(MapError::CountMismatch {
                keys: count,
                values: value_count,
            });
        }
        if count == 0 {
            return Err(MapError::NoEntries);
        }
        Ok(Some((keys, values)))
    }

    /// Whether `bytes` pass the layout checks; for debug assertions on built maps.
    pub(super) fn layout_is_valid(bytes: &[u8]) -> bool {
        Self::validate_layout(bytes).is_ok()
    }

    /// The bytes of the map, header included.
    #[inline]
    pub const fn as_bytes(&self) -> &[u8] {
        &self.entire_slice
    }

    /// The keys in increasing order, as the slice that stores them.
    #[inline]
    pub fn keys_slice(&self) -> &Store<K> {
        let (keys, _) = sections(&self.entire_slice);
        // SAFETY: the map was validated when it was made, which checked that the key
        // section passes the validator of `Store<K>`.
        unsafe { Store::<K>::from_bytes_unchecked(keys) }
    }

    /// The values in the order of their keys, as the slice that stores them.
    #[inline]
    pub fn values_slice(&self) -> &Store<V> {
        let (_, values) = sections(&self.entire_slice);
        // SAFETY: the map was validated when it was made, which checked that the value
        // section passes the validator of `Store<V>`.
        unsafe { Store::<V>::from_bytes_unchecked(values) }
    }

    /// The number of entries.
    #[inline]
    pub fn len(&self) -> usize {
        <K::Storage as MapStorage>::count(self.keys_slice())
    }

    /// Whether the map has no entry.
    #[inline]
    pub fn is_empty(&self) -> bool {
        self.entire_slice.is_empty()
    }

    /// The position of the key that `cmp` finds, by binary search: `cmp` tells how a key
    /// compares with the one sought, as for [`slice::binary_search_by`]. `Err` holds the
    /// position where such a key would go.
    pub fn search_by(&self, cmp: impl FnMut(&K::GetType) -> Ordering) -> Result<usize, usize> {
        <K::Storage as MapStorage>::search_by(self.keys_slice(), cmp)
    }

    /// The position of `key`, or where it would go, by binary search.
    #[inline]
    pub fn search(&self, key: &K) -> Result<usize, usize> {
        self.search_by(|probe| <K::Storage as MapKeyStorage>::cmp_key(probe, key))
    }

    /// The value of `key`, or `None` when the map does not hold it. Takes `O(log n)`
    /// comparisons.
    #[inline]
    pub fn get(&self, key: &K) -> Option<&V::GetType> {
        self.value_at(self.search(key).ok()?)
    }

    /// The value of the key that `cmp` finds (see [`search_by`](Self::search_by)); for
    /// looking up by something other than a `K`, such as the source struct of a
    /// `#[make_varule]` key.
    #[inline]
    pub fn get_by(&self, cmp: impl FnMut(&K::GetType) -> Ordering) -> Option<&V::GetType> {
        self.value_at(self.search_by(cmp).ok()?)
    }

    /// The value of `key`, copied out of its ULE form; for fixed-size values.
    #[inline]
    pub fn get_copied(&self, key: &K) -> Option<V>
    where
        V: AsULE + MapValue<GetType = <V as AsULE>::ULE>,
    {
        self.get(key).copied().map(V::from_unaligned)
    }

    /// Whether the map holds `key`.
    #[inline]
    pub fn contains_key(&self, key: &K) -> bool {
        self.search(key).is_ok()
    }

    /// The key at `index` in increasing order, or `None` past the end.
    #[inline]
    pub fn key_at(&self, index: usize) -> Option<&K::GetType> {
        <K::Storage as MapStorage>::item(self.keys_slice(), index)
    }

    /// The value of the key at `index`, or `None` past the end.
    #[inline]
    pub fn value_at(&self, index: usize) -> Option<&V::GetType> {
        <V::Storage as MapStorage>::item(self.values_slice(), index)
    }

    /// The entries in increasing order of their keys.
    #[inline]
    pub fn iter(&self) -> Iter<'_, K, V> {
        Iter {
            map: self,
            front: 0,
            back: self.len(),
        }
    }

    /// The keys in increasing order.
    #[inline]
    pub fn keys(&self) -> impl DoubleEndedIterator<Item = &K::GetType> + ExactSizeIterator + '_ {
        self.iter().map(|(key, _)| key)
    }

    /// The values in the order of their keys.
    #[inline]
    pub fn values(&self) -> impl DoubleEndedIterator<Item = &V::GetType> + ExactSizeIterator + '_ {
        self.iter().map(|(_, value)| value)
    }

    /// A [`CorvelMap`] borrowing this map.
    #[inline]
    pub const fn as_corvel_map(&self) -> CorvelMap<'_, K, V> {
        CorvelMap::new_borrowed(self)
    }
}

// SAFETY: a transparent wrapper of `[u8]` (alignment 1, no padding, no drop glue; the
// other fields are zero-sized), and `K` and `V` are `'static` (`MapValue`). The validator
// checks the header, both sections with their stores' validators and the order of the
// keys; the reference keeps the address and the byte length of `bytes`.
unsafe impl<K: MapKey + ?Sized, V: MapValue + ?Sized> VarULE for CorvelMapSlice<K, V> {
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        Self::validate(bytes).map_err(|e| match e {
            MapError::InvalidLength { len } => UleError::length::<Self>(len),
            MapError::Keys(e) | MapError::Values(e) => e,
            _ => UleError::parse::<Self>(),
        })
    }

    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        // SAFETY: the caller guarantees that `bytes` passed `validate_bytes`, which
        // includes the layout checks.
        unsafe { Self::from_bytes_unchecked_const(bytes) }
    }
}

impl<K: MapKey + ?Sized, V: MapValue + ?Sized> ToOwned for CorvelMapSlice<K, V> {
    type Owned = Box<Self>;
    fn to_owned(&self) -> Box<Self> {
        self.to_boxed()
    }
}

/// Maps are equal when their images are: the same keys with the same values, compared
/// byte for byte (so a `NaN` value equals itself, and `0.0` differs from `-0.0`).
impl<K: ?Sized, V: ?Sized> PartialEq for CorvelMapSlice<K, V> {
    fn eq(&self, other: &Self) -> bool {
        self.entire_slice == other.entire_slice
    }
}

impl<K: ?Sized, V: ?Sized> Eq for CorvelMapSlice<K, V> {}

/// Hashes the image, in keeping with equality.
impl<K: ?Sized, V: ?Sized> Hash for CorvelMapSlice<K, V> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        self.entire_slice.hash(state);
    }
}

impl<K, V> fmt::Debug for CorvelMapSlice<K, V>
where
    K: MapKey + ?Sized,
    V: MapValue + ?Sized,
    for<'x> <K::Storage as MapStorage>::Value<'x>: fmt::Debug,
    for<'x> <V::Storage as MapStorage>::Value<'x>: fmt::Debug,
{
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map()
            .entries(self.iter().map(|(k, v)| {
                (
                    <K::Storage as MapStorage>::value(k),
                    <V::Storage as MapStorage>::value(v),
                )
            }))
            .finish()
    }
}

impl<K: MapKey + ?Sized, V: MapValue + ?Sized> Default for &CorvelMapSlice<K, V> {
    fn default() -> Self {
        CorvelMapSlice::new_empty()
    }
}

impl<'a, K: MapKey + ?Sized, V: MapValue + ?Sized> IntoIterator for &'a CorvelMapSlice<K, V> {
    type Item = (&'a K::GetType, &'a V::GetType);
    type IntoIter = Iter<'a, K, V>;
    fn into_iter(self) -> Self::IntoIter {
        self.iter()
    }
}

/// The entries of a map in increasing order of their keys.
pub struct Iter<'a, K: ?Sized, V: ?Sized> {
    map: &'a CorvelMapSlice<K, V>,
    front: usize,
    back: usize,
}

impl<K: ?Sized, V: ?Sized> Clone for Iter<'_, K, V> {
    fn clone(&self) -> Self {
        Iter {
            map: self.map,
            front: self.front,
            back: self.back,
        }
    }
}

impl<'a, K: MapKey + ?Sized, V: MapValue + ?Sized> Iter<'a, K, V> {
    #[inline]
    fn entry(&self, index: usize) -> Option<(&'a K::GetType, &'a V::GetType)> {
        Some((self.map.key_at(index)?, self.map.value_at(index)?))
    }
}

impl<'a, K: MapKey + ?Sized, V: MapValue + ?Sized> Iterator for Iter<'a, K, V> {
    type Item = (&'a K::GetType, &'a V::GetType);

    #[inline]
    fn next(&mut self) -> Option<Self::Item> {
        if self.front >= self.back {
            return None;
        }
        self.front += 1;
        self.entry(self.front - 1)
    }

    #[inline]
    fn size_hint(&self) -> (usize, Option<usize>) {
        let n = self.back - self.front;
        (n, Some(n))
    }
}

impl<K: MapKey + ?Sized, V: MapValue + ?Sized> DoubleEndedIterator for Iter<'_, K, V> {
    #[inline]
    fn next_back(&mut self) -> Option<Self::Item> {
        if self.front >= self.back {
            return None;
        }
        self.back -= 1;
        self.entry(self.back)
    }
}

impl<K: MapKey + ?Sized, V: MapValue + ?Sized> ExactSizeIterator for Iter<'_, K, V> {}
impl<K: MapKey + ?Sized, V: MapValue + ?Sized> FusedIterator for Iter<'_, K, V> {}
