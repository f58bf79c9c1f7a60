//! The map itself, borrowed or owned, and how it is built from entries.

use alloc::boxed::Box;
use alloc::vec::Vec;
use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::ops::Deref;

use super::slice::{CorvelMapSlice, Iter, HEADER_LEN};
use super::storage::{MapEncode, MapKey, MapKeyStorage, MapStorage, MapValue, Store};
use super::MapError;
use crate::ule::{EncodeAsVarULE, Tavlin, VarULE};

enum CorvelMapInner<'a, K: ?Sized, V: ?Sized> {
    Borrowed(&'a CorvelMapSlice<K, V>),
    Owned(Box<CorvelMapSlice<K, V>>),
}

/// A map from keys of type `K` to values of type `V`, kept as validated bytes with the
/// keys sorted, looked up by binary search; either borrowed from bytes or owned. It
/// dereferences to [`CorvelMapSlice<K, V>`](CorvelMapSlice), which has the accessors
/// ([`get`](CorvelMapSlice::get), [`contains_key`](CorvelMapSlice::contains_key),
/// [`iter`](CorvelMapSlice::iter), [`keys`](CorvelMapSlice::keys),
/// [`values`](CorvelMapSlice::values), [`len`](CorvelMapSlice::len), ...) and documents
/// the byte layout.
///
/// Keys and values may be the primitive types, arrays, `str`, `[u8]`, `#[make_ule]` types
/// and `#[make_varule]` companions (see [`MapKey`] and [`MapValue`]). A lookup hands out
/// [`CorvelMapKV::GetType`](super::CorvelMapKV::GetType) references: the ULE form of a
/// fixed-size type ([`get_copied`](CorvelMapSlice::get_copied) converts it back), the
/// unsized type itself otherwise.
///
/// # Order of the keys
///
/// Keys are sorted by the `Ord` of `K`: for a `#[make_ule]` type its own order, which its
/// companion's generated `Ord` also follows; for `str` and `[u8]` the order of their
/// bytes; for a `#[make_varule]` companion its `Ord`, the order of the source struct.
/// Building sorts with that comparison, lookups search with it, and parsing checks with it
/// that the keys increase strictly. A key type whose `Ord` is not a total order gives
/// lookups that may miss, as in a `BTreeMap`, but never unsafety.
///
/// # Building
///
/// From any iterator or slice of pairs, in any order: keys are given as `K` for a
/// fixed-size `K`, and as anything that encodes as `K` for an unsized one (`&str`,
/// `String`, the source struct of a `#[make_varule]` companion, ...; see
/// [`MapEncode`]). When a key appears more than once, the last pair given wins, as in
/// `BTreeMap`'s `FromIterator`.
///
/// ```
/// use std::borrow::Cow;
///
/// use corvel::maps::CorvelMap;
///
/// #[corvel::make_ule(CityIdULE)]
/// #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
/// pub struct CityId {
///     country: u16,
///     number: u32,
/// }
///
/// #[corvel::make_varule(CityULE)]
/// #[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
/// pub struct City<'a> {
///     population: u32,
///     name: Cow<'a, str>,
/// }
///
/// let paris = CityId { country: 33, number: 75056 };
/// let lyon = CityId { country: 33, number: 69123 };
/// let map: CorvelMap<CityId, CityULE> = [
///     (paris, City { population: 2_100_000, name: "Paris".into() }),
///     (lyon, City { population: 520_000, name: "Lyon".into() }),
/// ]
/// .into_iter()
/// .collect();
///
/// // The bytes can be stored or sent, and read back in place after one validation.
/// let read: CorvelMap<CityId, CityULE> = CorvelMap::parse_bytes(map.as_bytes()).unwrap();
/// assert!(!read.is_owned());
/// assert_eq!(read.get(&paris).map(|city| &city.name), Some("Paris"));
/// assert!(!read.contains_key(&CityId { country: 1, number: 1 }));
/// // Keys come out in their order: Lyon's number is smaller.
/// let names: Vec<City> = read.values().map(City::from).collect();
/// assert_eq!(names[0].name, "Lyon");
/// ```
pub struct CorvelMap<'a, K: ?Sized, V: ?Sized> {
    inner: CorvelMapInner<'a, K, V>,
}

impl<'a, K: MapKey + ?Sized, V: MapValue + ?Sized> CorvelMap<'a, K, V> {
    /// The empty map; it does not allocate.
    #[inline]
    pub const fn new() -> Self {
        Self::new_borrowed(CorvelMapSlice::new_empty())
    }

    /// Borrows a [`CorvelMapSlice`].
    #[inline]
    pub const fn new_borrowed(slice: &'a CorvelMapSlice<K, V>) -> Self {
        CorvelMap {
            inner: CorvelMapInner::Borrowed(slice),
        }
    }

    /// Takes ownership of a boxed [`CorvelMapSlice`].
    #[inline]
    pub fn new_owned(slice: Box<CorvelMapSlice<K, V>>) -> Self {
        CorvelMap {
            inner: CorvelMapInner::Owned(slice),
        }
    }

    /// Validates `bytes` and borrows them, without copying. Returns the first problem
    /// found (see [`CorvelMapSlice::parse_bytes`]); never panics.
    #[inline]
    pub fn parse_bytes(bytes: &'a [u8]) -> Result<Self, MapError> {
        CorvelMapSlice::parse_bytes(bytes).map(Self::new_borrowed)
    }

    /// Validates `bytes` and takes them over as an owned map, without copying.
    pub fn parse_byte_box(bytes: Box<[u8]>) -> Result<Self, MapError> {
        CorvelMapSlice::<K, V>::validate(&bytes)?;
        // SAFETY: the bytes were validated just above.
        Ok(Self::new_owned(unsafe {
            CorvelMapSlice::from_boxed_bytes_unchecked(bytes)
        }))
    }

    /// Builds a map from `entries`, in any order; of pairs with equal keys the last one
    /// wins. Panics when the keys or the values take more than 4 GiB, or when `K` or `V`
    /// is a zero-sized type (which a map cannot count) and there are entries.
    pub fn from_entries<KE, VE>(entries: impl IntoIterator<Item = (KE, VE)>) -> Self
    where
        K::Storage: MapEncode<KE>,
        V::Storage: MapEncode<VE>,
    {
        let (keys, values): (Vec<KE>, Vec<VE>) = entries.into_iter().unzip();
        if keys.is_empty() {
            return Self::new();
        }
        assert!(
            !<K::Storage as MapStorage>::ZERO_SIZED && !<V::Storage as MapStorage>::ZERO_SIZED,
            "corvel: a map cannot hold zero-sized keys or values"
        );
        let keys = <K::Storage as MapEncode<KE>>::encode(&keys);
        let values = <V::Storage as MapEncode<VE>>::encode(&values);
        let order = sorted_last_wins::<K>(&keys);
        let mut bytes =
            Vec::with_capacity(HEADER_LEN + keys.as_bytes().len() + values.as_bytes().len());
        bytes.extend_from_slice(&[0; HEADER_LEN]);
        <K::Storage as MapStorage>::gather(&keys, &order, &mut bytes);
        let keys_len = u32::try_from(bytes.len() - HEADER_LEN).unwrap_or_else(|_| {
            panic!("corvel: the keys of a map take more than the 4 GiB its header can give")
        });
        bytes[..HEADER_LEN].copy_from_slice(&keys_len.to_le_bytes());
        <V::Storage as MapStorage>::gather(&values, &order, &mut bytes);
        debug_assert!(CorvelMapSlice::<K, V>::layout_is_valid(&bytes));
        // SAFETY: the header gives the length of the key section that follows it; both
        // sections are images of their stores, written by the stores' own encoders from
        // elements of validated stores, and hold the same `order.len() ≥ 1` elements
        // (none is zero-sized, and every position in `order` is in range). That is the
        // layout `validate_layout` checks; the keys are sorted besides.
        Self::new_owned(unsafe {
            CorvelMapSlice::from_boxed_bytes_unchecked(bytes.into_boxed_slice())
        })
    }

    /// The map as a [`CorvelMapSlice`] (the same as dereferencing it).
    #[inline]
    pub fn as_slice(&self) -> &CorvelMapSlice<K, V> {
        match &self.inner {
            CorvelMapInner::Borrowed(slice) => slice,
            CorvelMapInner::Owned(boxed) => boxed,
        }
    }

    /// Whether the map owns its data.
    #[inline]
    pub fn is_owned(&self) -> bool {
        matches!(self.inner, CorvelMapInner::Owned(_))
    }

    /// The map, owning its data (copied if it was borrowed).
    pub fn into_owned(self) -> CorvelMap<'static, K, V> {
        match self.inner {
            CorvelMapInner::Borrowed(slice) => CorvelMap::new_owned(slice.to_boxed()),
            CorvelMapInner::Owned(boxed) => CorvelMap::new_owned(boxed),
        }
    }

    /// The map as a box (copied if it was borrowed).
    pub fn into_box(self) -> Box<CorvelMapSlice<K, V>> {
        match self.inner {
            CorvelMapInner::Borrowed(slice) => slice.to_boxed(),
            CorvelMapInner::Owned(boxed) => boxed,
        }
    }
}

/// The positions of the keys of `store` in increasing order, keeping of equal keys the
/// last one stored.
fn sorted_last_wins<K: MapKey + ?Sized>(store: &Store<K>) -> Vec<usize> {
    let items: Vec<&K::GetType> = (0..<K::Storage as MapStorage>::count(store))
        .map_while(|i| <K::Storage as MapStorage>::item(store, i))
        .collect();
    let cmp = <K::Storage as MapKeyStorage>::cmp_items;
    let mut order: Vec<usize> = (0..items.len()).collect();
    // Stable, so that equal keys stay in the order they were given.
    order.sort_by(|&a, &b| cmp(items[a], items[b]));
    let mut kept: Vec<usize> = Vec::with_capacity(order.len());
    for i in order {
        match kept.last_mut() {
            Some(last) if cmp(items[*last], items[i]) == Ordering::Equal => *last = i,
            _ => kept.push(i),
        }
    }
    kept
}

impl<K: MapKey + ?Sized, V: MapValue + ?Sized> Deref for CorvelMap<'_, K, V> {
    type Target = CorvelMapSlice<K, V>;
    #[inline]
    fn deref(&self) -> &CorvelMapSlice<K, V> {
        self.as_slice()
    }
}

impl<K: MapKey + ?Sized, V: MapValue + ?Sized> Clone for CorvelMap<'_, K, V> {
    fn clone(&self) -> Self {
        match &self.inner {
            CorvelMapInner::Borrowed(slice) => CorvelMap::new_borrowed(slice),
            CorvelMapInner::Owned(boxed) => CorvelMap::new_owned(boxed.to_boxed()),
        }
    }
}

impl<K: MapKey + ?Sized, V: MapValue + ?Sized> Default for CorvelMap<'_, K, V> {
    fn default() -> Self {
        Self::new()
    }
}

impl<K, V> fmt::Debug for CorvelMap<'_, K, V>
where
    K: MapKey + ?Sized,
    V: MapValue + ?Sized,
    CorvelMapSlice<K, V>: fmt::Debug,
{
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        fmt::Debug::fmt(self.as_slice(), f)
    }
}

/// Maps are equal when they hold the same entries, byte for byte (see
/// [`CorvelMapSlice`]'s `PartialEq`).
impl<'b, K: MapKey + ?Sized, V: MapValue + ?Sized> PartialEq<CorvelMap<'b, K, V>>
    for CorvelMap<'_, K, V>
{
    fn eq(&self, other: &CorvelMap<'b, K, V>) -> bool {
        self.as_slice() == other.as_slice()
    }
}

impl<K: MapKey + ?Sized, V: MapValue + ?Sized> Eq for CorvelMap<'_, K, V> {}

impl<K: MapKey + ?Sized, V: MapValue + ?Sized> Hash for CorvelMap<'_, K, V> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        self.as_slice().hash(state);
    }
}

impl<K, V, KE, VE> FromIterator<(KE, VE)> for CorvelMap<'_, K, V>
where
    K: MapKey + ?Sized,
    V: MapValue + ?Sized,
    K::Storage: MapEncode<KE>,
    V::Storage: MapEncode<VE>,
{
    fn from_iter<I: IntoIterator<Item = (KE, VE)>>(entries: I) -> Self {
        Self::from_entries(entries)
    }
}

impl<K, V, KE, VE> From<&[(KE, VE)]> for CorvelMap<'_, K, V>
where
    K: MapKey + ?Sized,
    V: MapValue + ?Sized,
    K::Storage: MapEncode<KE>,
    V::Storage: MapEncode<VE>,
    KE: Clone,
    VE: Clone,
{
    fn from(entries: &[(KE, VE)]) -> Self {
        Self::from_entries(entries.iter().cloned())
    }
}

impl<K, V, KE, VE> From<Vec<(KE, VE)>> for CorvelMap<'_, K, V>
where
    K: MapKey + ?Sized,
    V: MapValue + ?Sized,
    K::Storage: MapEncode<KE>,
    V::Storage: MapEncode<VE>,
{
    fn from(entries: Vec<(KE, VE)>) -> Self {
        Self::from_entries(entries)
    }
}

impl<K, V, KE, VE, const N: usize> From<[(KE, VE); N]> for CorvelMap<'_, K, V>
where
    K: MapKey + ?Sized,
    V: MapValue + ?Sized,
    K::Storage: MapEncode<KE>,
    V::Storage: MapEncode<VE>,
{
    fn from(entries: [(KE, VE); N]) -> Self {
        Self::from_entries(entries)
    }
}

impl<'a, K: MapKey + ?Sized, V: MapValue + ?Sized> From<&'a CorvelMapSlice<K, V>>
    for CorvelMap<'a, K, V>
{
    fn from(slice: &'a CorvelMapSlice<K, V>) -> Self {
        Self::new_borrowed(slice)
    }
}

impl<'b, K: MapKey + ?Sized, V: MapValue + ?Sized> IntoIterator for &'b CorvelMap<'_, K, V> {
    type Item = (&'b K::GetType, &'b V::GetType);
    type IntoIter = Iter<'b, K, V>;
    fn into_iter(self) -> Self::IntoIter {
        self.iter()
    }
}

impl<'a, K: MapKey + ?Sized, V: MapValue + ?Sized> Tavlin<'a, CorvelMapSlice<K, V>>
    for CorvelMap<'a, K, V>
{
    #[inline]
    fn tavlin_borrow(other: &'a CorvelMapSlice<K, V>) -> Self {
        Self::new_borrowed(other)
    }
}

// SAFETY: the encoding is the bytes of the map the value dereferences to, which were
// validated or built as a valid image when it was made.
unsafe impl<K: MapKey + ?Sized, V: MapValue + ?Sized> EncodeAsVarULE<CorvelMapSlice<K, V>>
    for CorvelMap<'_, K, V>
{
    encode_as_own_bytes!();
}
