//! Vectors of fixed-size values stored in their ULE form.

use alloc::borrow::ToOwned;
use alloc::boxed::Box;
use alloc::vec::Vec;
use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::iter::FusedIterator;
use core::ops::Deref;
use core::slice;

use super::{order, CapacityError};
use crate::ule::{AsULE, EncodeAsVarULE, Tavlin, UleError, VarULE, ULE};

/// A slice of `T` values stored as `T::ULE`: the unsized form of [`Corvel<T>`](Corvel).
///
/// Its bytes are the ULE images of the elements back to back, without header; any byte
/// slice that validates as `[T::ULE]` is a `CorvelSlice<T>`. Elements are read out by
/// value ([`get`](Self::get), [`iter`](Self::iter)), since they are not aligned.
///
/// # Comparisons
///
/// As for every [`VarULE`] value, two slices are equal when their bytes are: a slice of
/// `f32::NAN` equals itself, and `[0.0]` differs from `[-0.0]`. For the integer types,
/// `bool`, `char` and arrays of them this is the equality of the values. Ordering goes by
/// the values, and between slices of equal values with different bytes by the bytes, so
/// that it agrees with equality; hashing goes by the values. [`Corvel`] and the comparison
/// with a `[T]` compare the values instead.
///
/// ```
/// use corvel::{Corvel, CorvelSlice};
///
/// let nan = Corvel::<f32>::from([f32::NAN]);
/// assert!(*nan == *nan.clone() && nan != nan.clone());
/// let (zero, minus_zero) = (Corvel::<f32>::from([0.0]), Corvel::<f32>::from([-0.0]));
/// assert!(*zero != *minus_zero && zero == minus_zero);
/// assert!(*zero < *minus_zero);
/// ```
#[repr(transparent)]
pub struct CorvelSlice<T: AsULE>([T::ULE]);

impl<T: AsULE> CorvelSlice<T> {
    /// The empty slice.
    #[inline]
    pub const fn new_empty() -> &'static Self {
        Self::from_ule_slice(&[])
    }

    /// Views a slice of ULE values as a `CorvelSlice`.
    #[inline]
    pub const fn from_ule_slice(slice: &[T::ULE]) -> &Self {
        // SAFETY: `CorvelSlice<T>` is a transparent wrapper of `[T::ULE]`, so both
        // references have the same layout and metadata, and the lifetime is kept.
        unsafe { &*(slice as *const [T::ULE] as *const Self) }
    }

    /// Validates `bytes` as ULE images of `T` and views them as a `CorvelSlice`.
    #[inline]
    pub fn parse_bytes(bytes: &[u8]) -> Result<&Self, UleError> {
        <T::ULE as ULE>::parse_bytes(bytes).map(Self::from_ule_slice)
    }

    /// The elements in their ULE form.
    #[inline]
    pub const fn as_ule_slice(&self) -> &[T::ULE] {
        &self.0
    }

    /// The bytes of the slice.
    #[inline]
    pub fn as_bytes(&self) -> &[u8] {
        <T::ULE as ULE>::slice_as_bytes(&self.0)
    }

    /// The number of elements.
    #[inline]
    pub const fn len(&self) -> usize {
        self.0.len()
    }

    /// Whether the slice has no element.
    #[inline]
    pub const fn is_empty(&self) -> bool {
        self.0.is_empty()
    }

    /// The element at `index`, or `None` past the end.
    #[inline]
    pub fn get(&self, index: usize) -> Option<T> {
        self.0.get(index).copied().map(T::from_unaligned)
    }

    /// The ULE form of the element at `index`, or `None` past the end.
    #[inline]
    pub fn get_ule_ref(&self, index: usize) -> Option<&T::ULE> {
        self.0.get(index)
    }

    /// The first element, or `None` when empty.
    #[inline]
    pub fn first(&self) -> Option<T> {
        self.get(0)
    }

    /// The last element, or `None` when empty.
    #[inline]
    pub fn last(&self) -> Option<T> {
        self.0.last().copied().map(T::from_unaligned)
    }

    /// The elements, by value.
    #[inline]
    pub fn iter(&self) -> CorvelSliceIter<'_, T> {
        CorvelSliceIter {
            inner: self.0.iter(),
        }
    }

    /// The elements, copied into a vector of `T`.
    pub fn to_vec(&self) -> Vec<T> {
        self.iter().collect()
    }

    /// A [`Corvel`] borrowing this slice.
    #[inline]
    pub const fn as_corvel(&self) -> Corvel<'_, T> {
        Corvel {
            inner: CorvelInner::Borrowed(&self.0),
        }
    }

    /// Searches a slice sorted by `T`'s order for `x`, as [`slice::binary_search`] does.
    pub fn binary_search(&self, x: &T) -> Result<usize, usize>
    where
        T: Ord,
    {
        self.0
            .binary_search_by(|probe| T::from_unaligned(*probe).cmp(x))
    }
}

// SAFETY: a transparent wrapper of `[T::ULE]`, which is `VarULE` (alignment 1, no padding,
// no drop glue); the validator is the element type's, and the reference built from the
// element slice keeps its address and covers the same bytes.
unsafe impl<T: AsULE> VarULE for CorvelSlice<T> {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        <T::ULE as ULE>::validate_bytes(bytes)
    }

    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        // SAFETY: the caller guarantees that `bytes` passed the element validator.
        Self::from_ule_slice(unsafe { <T::ULE as ULE>::from_bytes_unchecked(bytes) })
    }
}

impl<T: AsULE> ToOwned for CorvelSlice<T> {
    type Owned = Box<CorvelSlice<T>>;
    fn to_owned(&self) -> Self::Owned {
        self.to_boxed()
    }
}

impl<T: AsULE + fmt::Debug> fmt::Debug for CorvelSlice<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.iter()).finish()
    }
}

/// Byte equality, which `VarULE` asks of its values.
impl<T: AsULE> PartialEq for CorvelSlice<T> {
    fn eq(&self, other: &Self) -> bool {
        self.as_bytes() == other.as_bytes()
    }
}

impl<T: AsULE> Eq for CorvelSlice<T> {}

impl<T: AsULE + PartialEq> PartialEq<[T]> for CorvelSlice<T> {
    fn eq(&self, other: &[T]) -> bool {
        self.len() == other.len() && self.iter().eq(other.iter().copied())
    }
}

/// By the values; where they tie, by the bytes, so that `Some(Equal)` means equal bytes.
impl<T: AsULE + PartialOrd> PartialOrd for CorvelSlice<T> {
    fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
        let by_values = self.iter().partial_cmp(other.iter());
        order::partial(by_values, self.as_bytes(), other.as_bytes())
    }
}

/// By the values; where they tie, by the bytes, so that `Equal` means equal bytes.
impl<T: AsULE + Ord> Ord for CorvelSlice<T> {
    fn cmp(&self, other: &Self) -> Ordering {
        let by_values = self.iter().cmp(other.iter());
        order::total(by_values, self.as_bytes(), other.as_bytes())
    }
}

impl<T: AsULE + Hash> Hash for CorvelSlice<T> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        hash_values(self, state);
    }
}

/// Hashes the length and the values of `slice`.
fn hash_values<T: AsULE + Hash, H: Hasher>(slice: &CorvelSlice<T>, state: &mut H) {
    slice.len().hash(state);
    for x in slice.iter() {
        x.hash(state);
    }
}

impl<T: AsULE> Default for &CorvelSlice<T> {
    fn default() -> Self {
        CorvelSlice::new_empty()
    }
}

impl<'a, T: AsULE> IntoIterator for &'a CorvelSlice<T> {
    type Item = T;
    type IntoIter = CorvelSliceIter<'a, T>;
    fn into_iter(self) -> Self::IntoIter {
        self.iter()
    }
}

/// The elements of a [`CorvelSlice`], by value.
pub struct CorvelSliceIter<'a, T: AsULE> {
    inner: slice::Iter<'a, T::ULE>,
}

impl<T: AsULE> Clone for CorvelSliceIter<'_, T> {
    fn clone(&self) -> Self {
        CorvelSliceIter {
            inner: self.inner.clone(),
        }
    }
}

impl<T: AsULE> Iterator for CorvelSliceIter<'_, T> {
    type Item = T;
    #[inline]
    fn next(&mut self) -> Option<T> {
        self.inner.next().copied().map(T::from_unaligned)
    }
    #[inline]
    fn size_hint(&self) -> (usize, Option<usize>) {
        self.inner.size_hint()
    }
    #[inline]
    fn nth(&mut self, n: usize) -> Option<T> {
        self.inner.nth(n).copied().map(T::from_unaligned)
    }
}

impl<T: AsULE> DoubleEndedIterator for CorvelSliceIter<'_, T> {
    #[inline]
    fn next_back(&mut self) -> Option<T> {
        self.inner.next_back().copied().map(T::from_unaligned)
    }
}

impl<T: AsULE> ExactSizeIterator for CorvelSliceIter<'_, T> {}
impl<T: AsULE> FusedIterator for CorvelSliceIter<'_, T> {}

impl<T: AsULE + fmt::Debug> fmt::Debug for CorvelSliceIter<'_, T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

enum CorvelInner<'a, T: AsULE> {
    Borrowed(&'a [T::ULE]),
    Owned(Vec<T::ULE>),
}

/// A vector of `T` values stored as `T::ULE`, either borrowed from validated bytes or
/// owned. It dereferences to [`CorvelSlice<T>`](CorvelSlice), which has the accessors.
///
/// Comparison, ordering and hashing go by the `T` values, as for a `Vec<T>`, so a struct
/// holding a `Corvel` can derive those traits. (The slice it dereferences to compares its
/// bytes instead, which differs for floats: see [`CorvelSlice`].)
pub struct Corvel<'a, T: AsULE> {
    inner: CorvelInner<'a, T>,
}

impl<'a, T: AsULE> Corvel<'a, T> {
    /// The empty vector; it does not allocate.
    #[inline]
    pub const fn new() -> Self {
        Corvel {
            inner: CorvelInner::Borrowed(&[]),
        }
    }

    /// Borrows a slice of ULE values.
    #[inline]
    pub const fn from_ule_slice(slice: &'a [T::ULE]) -> Self {
        Corvel {
            inner: CorvelInner::Borrowed(slice),
        }
    }

    /// Borrows a [`CorvelSlice`].
    #[inline]
    pub const fn new_borrowed(slice: &'a CorvelSlice<T>) -> Self {
        slice.as_corvel()
    }

    /// Takes ownership of a vector of ULE values.
    #[inline]
    pub fn new_owned(vec: Vec<T::ULE>) -> Self {
        Corvel {
            inner: CorvelInner::Owned(vec),
        }
    }

    /// Validates `bytes` as ULE images of `T` and borrows them, without copying.
    #[inline]
    pub fn parse_bytes(bytes: &'a [u8]) -> Result<Self, UleError> {
        CorvelSlice::parse_bytes(bytes).map(Self::new_borrowed)
    }

    /// Converts the values into a new owned vector.
    pub fn alloc_from_slice(values: &[T]) -> Self {
        Self::new_owned(values.iter().map(|&v| v.to_unaligned()).collect())
    }

    /// The vector as a [`CorvelSlice`] (the same as dereferencing it).
    #[inline]
    pub fn as_slice(&self) -> &CorvelSlice<T> {
        match &self.inner {
            CorvelInner::Borrowed(slice) => CorvelSlice::from_ule_slice(slice),
            CorvelInner::Owned(vec) => CorvelSlice::from_ule_slice(vec),
        }
    }

    /// Whether the vector owns its data.
    #[inline]
    pub fn is_owned(&self) -> bool {
        matches!(self.inner, CorvelInner::Owned(_))
    }

    /// The vector, owning its data (copied if it was borrowed).
    pub fn into_owned(self) -> Corvel<'static, T> {
        match self.inner {
            CorvelInner::Borrowed(slice) => Corvel::new_owned(slice.to_vec()),
            CorvelInner::Owned(vec) => Corvel::new_owned(vec),
        }
    }

    /// The ULE values, owned and mutable (copied first if they were borrowed).
    pub fn to_mut(&mut self) -> &mut Vec<T::ULE> {
        if let CorvelInner::Borrowed(slice) = self.inner {
            self.inner = CorvelInner::Owned(slice.to_vec());
        }
        match &mut self.inner {
            CorvelInner::Owned(vec) => vec,
            CorvelInner::Borrowed(_) => unreachable!("made owned just above"),
        }
    }

    /// Appends a value (copying the data first if it was borrowed).
    pub fn push(&mut self, value: T) {
        self.to_mut().push(value.to_unaligned());
    }
}

impl<T: AsULE> Deref for Corvel<'_, T> {
    type Target = CorvelSlice<T>;
    #[inline]
    fn deref(&self) -> &CorvelSlice<T> {
        self.as_slice()
    }
}

impl<T: AsULE> Clone for Corvel<'_, T> {
    fn clone(&self) -> Self {
        match &self.inner {
            CorvelInner::Borrowed(slice) => Corvel::from_ule_slice(slice),
            CorvelInner::Owned(vec) => Corvel::new_owned(vec.clone()),
        }
    }
}

impl<T: AsULE> Default for Corvel<'_, T> {
    fn default() -> Self {
        Self::new()
    }
}

impl<T: AsULE + fmt::Debug> fmt::Debug for Corvel<'_, T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        fmt::Debug::fmt(self.as_slice(), f)
    }
}

impl<'b, T: AsULE + PartialEq> PartialEq<Corvel<'b, T>> for Corvel<'_, T> {
    fn eq(&self, other: &Corvel<'b, T>) -> bool {
        self.len() == other.len() && self.iter().eq(other.iter())
    }
}

impl<T: AsULE + Eq> Eq for Corvel<'_, T> {}

impl<T: AsULE + PartialEq> PartialEq<[T]> for Corvel<'_, T> {
    fn eq(&self, other: &[T]) -> bool {
        self.as_slice() == other
    }
}

impl<T: AsULE + PartialEq> PartialEq<&[T]> for Corvel<'_, T> {
    fn eq(&self, other: &&[T]) -> bool {
        self.as_slice() == *other
    }
}

impl<'b, T: AsULE + PartialOrd> PartialOrd<Corvel<'b, T>> for Corvel<'_, T> {
    fn partial_cmp(&self, other: &Corvel<'b, T>) -> Option<Ordering> {
        self.iter().partial_cmp(other.iter())
    }
}

impl<T: AsULE + Ord> Ord for Corvel<'_, T> {
    fn cmp(&self, other: &Self) -> Ordering {
        self.iter().cmp(other.iter())
    }
}

impl<T: AsULE + Hash> Hash for Corvel<'_, T> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        hash_values(self, state);
    }
}

impl<T: AsULE> From<&[T]> for Corvel<'_, T> {
    fn from(values: &[T]) -> Self {
        Self::alloc_from_slice(values)
    }
}

impl<T: AsULE> From<Vec<T>> for Corvel<'_, T> {
    fn from(values: Vec<T>) -> Self {
        Self::alloc_from_slice(&values)
    }
}

impl<T: AsULE> From<&Vec<T>> for Corvel<'_, T> {
    fn from(values: &Vec<T>) -> Self {
        Self::alloc_from_slice(values)
    }
}

impl<T: AsULE, const N: usize> From<[T; N]> for Corvel<'_, T> {
    fn from(values: [T; N]) -> Self {
        Self::alloc_from_slice(&values)
    }
}

impl<'a, T: AsULE> From<&'a CorvelSlice<T>> for Corvel<'a, T> {
    fn from(slice: &'a CorvelSlice<T>) -> Self {
        Self::new_borrowed(slice)
    }
}

impl<T: AsULE> From<Corvel<'_, T>> for Vec<T> {
    fn from(corvel: Corvel<'_, T>) -> Self {
        corvel.to_vec()
    }
}

impl<T: AsULE> FromIterator<T> for Corvel<'_, T> {
    fn from_iter<I: IntoIterator<Item = T>>(iter: I) -> Self {
        Self::new_owned(iter.into_iter().map(T::to_unaligned).collect())
    }
}

impl<T: AsULE> Extend<T> for Corvel<'_, T> {
    fn extend<I: IntoIterator<Item = T>>(&mut self, iter: I) {
        self.to_mut().extend(iter.into_iter().map(T::to_unaligned));
    }
}

impl<'b, T: AsULE> IntoIterator for &'b Corvel<'_, T> {
    type Item = T;
    type IntoIter = CorvelSliceIter<'b, T>;
    fn into_iter(self) -> Self::IntoIter {
        self.iter()
    }
}

impl<'a, T: AsULE> Tavlin<'a, CorvelSlice<T>> for Corvel<'a, T> {
    #[inline]
    fn tavlin_borrow(other: &'a CorvelSlice<T>) -> Self {
        Self::new_borrowed(other)
    }
}

/// The length of the ULE images of `values`, or an error when it overflows `usize` (a
/// zero-sized `T` whose ULE form is not, in a vector longer than memory could hold).
fn try_unaligned_len<T: AsULE>(values: &[T]) -> Result<usize, CapacityError> {
    values
        .len()
        .checked_mul(core::mem::size_of::<T::ULE>())
        .ok_or_else(|| CapacityError::overflow("encoded length"))
}

/// The length of the ULE images of `values`; panics when it overflows `usize`.
#[track_caller]
fn unaligned_len<T: AsULE>(values: &[T]) -> usize {
    match try_unaligned_len(values) {
        Ok(len) => len,
        Err(error) => error.panic(),
    }
}

/// Writes the ULE images of `values` into `dst`, which must be exactly their length.
fn write_unaligned<T: AsULE>(values: &[T], dst: &mut [u8]) {
    let size = core::mem::size_of::<T::ULE>();
    assert_eq!(
        dst.len(),
        unaligned_len(values),
        "destination does not fit the values"
    );
    if size == 0 {
        return;
    }
    for (chunk, &value) in dst.chunks_exact_mut(size).zip(values) {
        chunk.copy_from_slice(ULE::as_bytes(&value.to_unaligned()));
    }
}

// SAFETY: the encoding is the ULE image of every value in order, each written from a
// valid `T::ULE`, so it passes the element validator of `CorvelSlice<T>`; the length is
// the number of values times the ULE size (checked, so a length that overflows is never
// taken modulo `usize`), which is what the writer fills.
unsafe impl<T: AsULE> EncodeAsVarULE<CorvelSlice<T>> for [T] {
    fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
        let unaligned: Vec<T::ULE> = self.iter().map(|&v| v.to_unaligned()).collect();
        cb(&[<T::ULE as ULE>::slice_as_bytes(&unaligned)])
    }

    fn encode_var_ule_len(&self) -> usize {
        unaligned_len(self)
    }

    fn encode_var_ule_write(&self, dst: &mut [u8]) {
        write_unaligned(self, dst);
    }

    fn try_encode_var_ule_len(&self) -> Result<usize, CapacityError> {
        try_unaligned_len(self)
    }
}

// SAFETY: the encoding of the referenced `[T]`.
unsafe impl<T: AsULE> EncodeAsVarULE<CorvelSlice<T>> for &[T] {
    encode_as_deref_target!([T] => CorvelSlice<T>);
}

// SAFETY: the encoding of the vector's `[T]`.
unsafe impl<T: AsULE> EncodeAsVarULE<CorvelSlice<T>> for Vec<T> {
    encode_as_deref_target!([T] => CorvelSlice<T>);
}

// SAFETY: the encoding is the bytes of the `CorvelSlice` the vector dereferences to.
unsafe impl<T: AsULE> EncodeAsVarULE<CorvelSlice<T>> for Corvel<'_, T> {
    encode_as_own_bytes!();
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::ule::encode_varule_to_box;

    #[test]
    fn accessors_read_values() {
        let c: Corvel<u16> = Corvel::from([3u16, 1, 0xffff]);
        assert_eq!(c.as_bytes(), &[3, 0, 1, 0, 0xff, 0xff]);
        assert_eq!(
            (c.len(), c.get(2), c.get(3), c.first(), c.last()),
            (3, Some(0xffff), None, Some(3), Some(0xffff))
        );
        assert_eq!(c.iter().rev().collect::<Vec<_>>(), [0xffff, 1, 3]);
        assert_eq!(c.iter().nth(1), Some(1));
        assert_eq!(c, &[3u16, 1, 0xffff][..]);
        let borrowed = Corvel::<u16>::parse_bytes(c.as_bytes()).unwrap();
        assert!(!borrowed.is_owned());
        assert_eq!(borrowed, c);
        assert_eq!(
            Corvel::<u16>::parse_bytes(&[1, 2, 3]),
            Err(UleError::length::<crate::ule::RawBytesULE<2>>(3))
        );
        assert!(Corvel::<u16>::new().is_empty());
        let mut sorted: Corvel<i32> = [-5, 0, 7].into_iter().collect();
        assert_eq!(sorted.binary_search(&7), Ok(2));
        assert_eq!(sorted.binary_search(&1), Err(2));
        sorted.push(9);
        sorted.extend([10, 11]);
        assert_eq!(sorted.to_vec(), [-5, 0, 7, 9, 10, 11]);
    }

    #[test]
    fn comparisons_follow_the_values() {
        // Little-endian bytes order differently from the numbers they hold.
        let small: Corvel<u16> = Corvel::from([0x0100u16]);
        let large: Corvel<u16> = Corvel::from([0x00ffu16]);
        assert!(small > large);
        assert!(Corvel::<u16>::from([1u16]) < Corvel::from([1u16, 0]));
        let nan: Corvel<f32> = Corvel::from([f32::NAN]);
        assert_ne!(nan, nan.clone());
        assert_eq!(
            alloc::format!("{:?}", Corvel::<char>::from(['a', 'b'])),
            "['a', 'b']"
        );
    }

    #[test]
    fn borrowed_vectors_copy_on_write() {
        let bytes = [1u8, 0, 2, 0];
        let mut c = Corvel::<u16>::parse_bytes(&bytes).unwrap();
        c.push(3);
        assert!(c.is_owned());
        assert_eq!(c.to_vec(), [1, 2, 3]);
        let owned: Corvel<'static, u16> = Corvel::<u16>::parse_bytes(&bytes).unwrap().into_owned();
        assert_eq!(owned.to_vec(), [1, 2]);
    }

    #[test]
    fn encoders_write_ule_images() {
        let values = [1u32, 0x0a0b0c0d];
        let expected = Corvel::<u32>::from(values);
        let from_slice: Box<CorvelSlice<u32>> = encode_varule_to_box(&values[..]);
        let from_ref: Box<CorvelSlice<u32>> = encode_varule_to_box(&&values[..]);
        let from_vec: Box<CorvelSlice<u32>> = encode_varule_to_box(&values.to_vec());
        let from_corvel: Box<CorvelSlice<u32>> = encode_varule_to_box(&expected);
        for b in [from_slice, from_ref, from_vec, from_corvel] {
            assert_eq!(&*b, &*expected);
        }
        let chars: Box<CorvelSlice<char>> = encode_varule_to_box(&&['x', '\u{1F600}'][..]);
        assert_eq!(chars.to_vec(), ['x', '\u{1F600}']);
    }
}
