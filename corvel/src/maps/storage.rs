//! How a map keeps the keys or the values of one type, chosen by the type's
//! [`CorvelMapKV::Slice`]: fixed-size types in a [`CorvelSlice`], variable-size ones in a
//! [`VarCorvelSlice`] with the [`Index32`] format.

use alloc::boxed::Box;
use alloc::vec::Vec;
use core::cmp::Ordering;

use super::CorvelMapKV;
use crate::ule::{encode_varule_to_box, AsULE, EncodeAsVarULE, VarULE, ULE};
use crate::vecs::{Index32, VarCorvelFormat};
use crate::{CorvelSlice, VarCorvelSlice};

mod private {
    /// Keeps the set of storages closed: the map's validation and its unchecked reads
    /// trust their methods.
    pub trait Sealed {}
}

use private::Sealed;

/// How a map stores the keys or the values of one type: [`CorvelSlice<T>`] for a
/// fixed-size `T`, [`VarCorvelSlice<T, Index32>`](VarCorvelSlice) for a variable-size
/// one. It is implemented for the two slice types that [`CorvelMapKV::Slice`] names, and
/// sealed.
///
/// Variable-size keys and values use the [`Index32`] format whatever the format of
/// `CorvelMapKV::Slice`, so that a map is not limited to the 64 KiB of data that the
/// default [`Index16`](crate::vecs::Index16) holds.
pub trait MapStorage: Sealed + 'static {
    /// The slice that holds the elements, one after the other.
    type Store: VarULE + ?Sized;
    /// What a lookup hands out by reference: `T::ULE` for a fixed-size `T`, `T` itself
    /// for a variable-size one.
    type Item: ?Sized;
    /// An element as the vector of that type reads it: `T` by value for a fixed-size `T`,
    /// `&T` for a variable-size one. `Debug` and serde go through it.
    type Value<'x>;
    /// Whether the elements take no bytes, which a map cannot count.
    const ZERO_SIZED: bool;

    /// The number of elements in `store`.
    fn count(store: &Self::Store) -> usize;

    /// The element at `index`, or `None` past the end.
    fn item(store: &Self::Store, index: usize) -> Option<&Self::Item>;

    /// Binary search of `store` as [`slice::binary_search_by`] does it: `cmp` tells how
    /// an element compares with the one sought.
    fn search_by(
        store: &Self::Store,
        cmp: impl FnMut(&Self::Item) -> Ordering,
    ) -> Result<usize, usize>;

    /// `item` as the vector of its type reads it.
    fn value(item: &Self::Item) -> Self::Value<'_>;

    /// Appends to `out` the image of a store holding the elements of `store` at the
    /// positions `order`, in that order; positions past the end are skipped.
    fn gather(store: &Self::Store, order: &[usize], out: &mut Vec<u8>);
}

/// A [`MapStorage`] whose elements have a total order, so that it can hold the keys of a
/// map: the order of `T`, for both storages.
///
/// For a `#[make_ule]` type that is the order of the type itself, which the generated
/// `Ord` of its companion also follows; for `str`, `[u8]` and `#[make_varule]`
/// companions, the `Ord` of the unsized type (for a companion, the order of its source
/// type).
pub trait MapKeyStorage: MapStorage {
    /// What a lookup takes a reference to: `T`, for both storages.
    type Key: ?Sized;

    /// How the stored `item` compares with `key`.
    fn cmp_key(item: &Self::Item, key: &Self::Key) -> Ordering;

    /// How two stored items compare; building a map sorts with it and validation checks
    /// that the keys increase strictly under it.
    fn cmp_items(a: &Self::Item, b: &Self::Item) -> Ordering;
}

/// A [`MapStorage`] that can store values of the type `E`: `T` itself for a fixed-size
/// `T`, and for a variable-size `T` every `E: EncodeAsVarULE<T>` (`&str`, `String`,
/// `Box<str>`, a `#[make_varule]` source struct or a reference to it, ...).
pub trait MapEncode<E>: MapStorage {
    /// Stores `elements` in the order given.
    ///
    /// Panics when the encoding would exceed the storage's limits (4 GiB of variable-size
    /// data).
    fn encode(elements: &[E]) -> Box<Self::Store>;
}

impl<T: AsULE> Sealed for CorvelSlice<T> {}

impl<T: AsULE> MapStorage for CorvelSlice<T> {
    type Store = CorvelSlice<T>;
    type Item = T::ULE;
    type Value<'x> = T;
    const ZERO_SIZED: bool = core::mem::size_of::<T::ULE>() == 0;

    #[inline]
    fn count(store: &Self::Store) -> usize {
        store.len()
    }

    #[inline]
    fn item(store: &Self::Store, index: usize) -> Option<&T::ULE> {
        store.get_ule_ref(index)
    }

    #[inline]
    fn search_by(
        store: &Self::Store,
        cmp: impl FnMut(&T::ULE) -> Ordering,
    ) -> Result<usize, usize> {
        store.as_ule_slice().binary_search_by(cmp)
    }

    #[inline]
    fn value(item: &T::ULE) -> T {
        T::from_unaligned(*item)
    }

    fn gather(store: &Self::Store, order: &[usize], out: &mut Vec<u8>) {
        let items = store.as_ule_slice();
        out.reserve(order.len() * core::mem::size_of::<T::ULE>());
        for item in order.iter().filter_map(|&i| items.get(i)) {
            out.extend_from_slice(ULE::as_bytes(item));
        }
    }
}

impl<T: AsULE + Ord> MapKeyStorage for CorvelSlice<T> {
    type Key = T;

    #[inline]
    fn cmp_key(item: &T::ULE, key: &T) -> Ordering {
        T::from_unaligned(*item).cmp(key)
    }

    #[inline]
    fn cmp_items(a: &T::ULE, b: &T::ULE) -> Ordering {
        T::from_unaligned(*a).cmp(&T::from_unaligned(*b))
    }
}

impl<T: AsULE> MapEncode<T> for CorvelSlice<T> {
    fn encode(elements: &[T]) -> Box<CorvelSlice<T>> {
        encode_varule_to_box(elements)
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat> Sealed for VarCorvelSlice<T, F> {}

impl<T: VarULE + ?Sized, F: VarCorvelFormat> MapStorage for VarCorvelSlice<T, F> {
    type Store = VarCorvelSlice<T, Index32>;
    type Item = T;
    type Value<'x> = &'x T;
    const ZERO_SIZED: bool = false;

    #[inline]
    fn count(store: &Self::Store) -> usize {
        store.len()
    }

    #[inline]
    fn item(store: &Self::Store, index: usize) -> Option<&T> {
        store.get(index)
    }

    fn search_by(store: &Self::Store, mut cmp: impl FnMut(&T) -> Ordering) -> Result<usize, usize> {
        // The search of `slice::binary_search_by`: halve the range without branching on
        // the comparison, then look at the one element left.
        let mut at = |i: usize| store.get(i).map_or(Ordering::Greater, &mut cmp);
        let mut size = store.len();
        if size == 0 {
            return Err(0);
        }
        let mut base = 0;
        while size > 1 {
            let half = size / 2;
            let mid = base + half;
            if at(mid) != Ordering::Greater {
                base = mid;
            }
            size -= half;
        }
        match at(base) {
            Ordering::Equal => Ok(base),
            Ordering::Less => Err(base + 1),
            Ordering::Greater => Err(base),
        }
    }

    #[inline]
    fn value(item: &T) -> &T {
        item
    }

    fn gather(store: &Self::Store, order: &[usize], out: &mut Vec<u8>) {
        let items: Vec<&T> = order.iter().filter_map(|&i| store.get(i)).collect();
        let len = EncodeAsVarULE::<Self::Store>::encode_var_ule_len(&items[..]);
        let start = out.len();
        out.resize(start + len, 0);
        EncodeAsVarULE::<Self::Store>::encode_var_ule_write(&items[..], &mut out[start..]);
    }
}

impl<T: VarULE + ?Sized + Ord, F: VarCorvelFormat> MapKeyStorage for VarCorvelSlice<T, F> {
    type Key = T;

    #[inline]
    fn cmp_key(item: &T, key: &T) -> Ordering {
        item.cmp(key)
    }

    #[inline]
    fn cmp_items(a: &T, b: &T) -> Ordering {
        a.cmp(b)
    }
}

impl<T, F, E> MapEncode<E> for VarCorvelSlice<T, F>
where
    T: VarULE + ?Sized,
    F: VarCorvelFormat,
    E: EncodeAsVarULE<T>,
{
    fn encode(elements: &[E]) -> Box<Self::Store> {
        encode_varule_to_box(elements)
    }
}

/// A type that can be the value of a [`CorvelMap`](super::CorvelMap): every type with a
/// [`CorvelMapKV`] impl, which the crate gives the primitive types, arrays, `str` and
/// `[T]`, and `#[make_ule]` and `#[make_varule]` write for their types (the sized type
/// for `make_ule`, the unsized companion for `make_varule`).
///
/// It is implemented for all of them; [`Storage`](Self::Storage) is their
/// [`CorvelMapKV::Slice`].
pub trait MapValue: CorvelMapKV<'static> + 'static {
    /// How a map stores values of this type.
    type Storage: MapStorage<Item = Self::GetType> + ?Sized;
}

impl<T> MapValue for T
where
    T: CorvelMapKV<'static> + ?Sized + 'static,
    T::Slice: MapStorage<Item = T::GetType>,
{
    type Storage = T::Slice;
}

/// A type that can be the key of a [`CorvelMap`](super::CorvelMap): a [`MapValue`] with a
/// total order (`Ord`), which is the order of the map's keys (see [`MapKeyStorage`]).
/// Implemented for all of them: the integer types, `bool`, `char`, arrays of keys, `str`,
/// `[u8]`, and `#[make_ule]` and `#[make_varule]` types that keep their default `Ord`.
pub trait MapKey: MapValue<Storage: MapKeyStorage<Key = Self>> {}

impl<T> MapKey for T
where
    T: MapValue + ?Sized,
    T::Storage: MapKeyStorage<Key = T>,
{
}

/// The slice a map keeps values of type `T` in: [`CorvelSlice<T>`] for a fixed-size `T`,
/// [`VarCorvelSlice<T, Index32>`](VarCorvelSlice) for a variable-size one.
pub type Store<T> = <<T as MapValue>::Storage as MapStorage>::Store;
