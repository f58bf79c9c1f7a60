//! Vectors of variable-size values behind an offset index.

use alloc::borrow::ToOwned;
use alloc::boxed::Box;
use alloc::vec::Vec;
use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::iter::FusedIterator;
use core::marker::PhantomData;
use core::ops::Deref;

use super::capacity::{CapacityError, Holder};
use super::format::{Index16, VarCorvelFormat};
use super::index::{self, read_word, Table};
use super::order;
use crate::ule::{try_encode_varule_to_box, EncodeAsVarULE, Tavlin, UleError, VarULE};

/// A slice of variable-size values of the [`VarULE`] type `T` (`str`, `[u8]`, a
/// `make_varule` companion, ...), with an index in the format `F` that gives `O(1)`
/// access to each element: the unsized form of [`VarCorvel<T, F>`](VarCorvel).
///
/// # Byte layout
///
/// With `W` = [`F::INDEX_WIDTH`](VarCorvelFormat::INDEX_WIDTH) and all words
/// little-endian:
///
/// - The empty slice is zero bytes.
/// - A slice of `n ≥ 1` elements is the count `n` in one word, then `n - 1` words giving
///   the start of elements `1..n` relative to the start of the data, then the data: the
///   encodings of the elements back to back. Element 0 starts at offset 0 and the last
///   element ends at the end of the data.
///
/// For example `["ab", "", "cde"]` with [`Index16`] is
/// `[3, 0,  2, 0,  2, 0,  b'a', b'b', b'c', b'd', b'e']`.
///
/// Validation accepts exactly these images: a count of at least 1 whose index fits in the
/// bytes, starts that do not decrease and do not pass the end of the data, a data length
/// of at most [`F::MAX_VALUE`](VarCorvelFormat::MAX_VALUE), and elements that each pass
/// `T`'s validator. Every valid slice has a single image, so re-encoding its elements gives
/// the same bytes back.
#[repr(transparent)]
pub struct VarCorvelSlice<T: ?Sized, F = Index16> {
    element: PhantomData<T>,
    format: PhantomData<F>,
    entire_slice: [u8],
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat> VarCorvelSlice<T, F> {
    // A byte view: the empty image is the empty slice.
    byte_view_constructors!(
        empty: "The empty slice.",
        valid: "the validator of `VarCorvelSlice<T, F>`"
    );

    /// Validates `bytes` and views them as a slice, without copying. Returns an error
    /// when the index is malformed or an element does not pass `T`'s validator.
    #[inline]
    pub fn parse_bytes(bytes: &[u8]) -> Result<&Self, UleError> {
        <Self as VarULE>::parse_bytes(bytes)
    }

    /// The bytes of the slice, index included.
    #[inline]
    pub const fn as_bytes(&self) -> &[u8] {
        &self.entire_slice
    }

    /// The index over the bytes of a slice that was validated when it was made; reads
    /// stay in bounds even if it was not.
    #[inline]
    fn table(&self) -> Table<'_, F> {
        let bytes = &self.entire_slice;
        match read_word::<F>(bytes, 0) {
            None => Table::trusted(0, &[]),
            Some(count) => Table::trusted(count, bytes.get(F::INDEX_WIDTH..).unwrap_or(&[])),
        }
    }

    /// The number of elements.
    #[inline]
    pub fn len(&self) -> usize {
        read_word::<F>(&self.entire_slice, 0).unwrap_or(0)
    }

    /// Whether the slice has no element.
    #[inline]
    pub fn is_empty(&self) -> bool {
        self.entire_slice.is_empty()
    }

    /// The element at `index`, or `None` past the end. Takes constant time.
    #[inline]
    pub fn get(&self, index: usize) -> Option<&T> {
        let bytes = self.table().get(index)?;
        // SAFETY: the slice was validated when it was made, which checked every element
        // against `T`'s validator, and `get` returns an element's exact bytes.
        Some(unsafe { T::from_bytes_unchecked(bytes) })
    }

    /// The first element, or `None` when empty.
    #[inline]
    pub fn first(&self) -> Option<&T> {
        self.get(0)
    }

    /// The last element, or `None` when empty.
    #[inline]
    pub fn last(&self) -> Option<&T> {
        self.get(self.len().checked_sub(1)?)
    }

    /// The elements in order.
    #[inline]
    pub fn iter(&self) -> VarCorvelSliceIter<'_, T, F> {
        VarCorvelSliceIter {
            slice: self,
            front: 0,
            back: self.len(),
        }
    }

    /// The elements, each copied into a box.
    pub fn to_vec(&self) -> Vec<Box<T>> {
        self.iter().map(T::to_boxed).collect()
    }

    /// A [`VarCorvel`] borrowing this slice.
    #[inline]
    pub const fn as_varcorvel(&self) -> VarCorvel<'_, T, F> {
        VarCorvel {
            inner: VarCorvelInner::Borrowed(self),
        }
    }

    /// Searches a slice sorted by `T`'s order for `x`, as [`slice::binary_search`] does.
    pub fn binary_search(&self, x: &T) -> Result<usize, usize>
    where
        T: Ord,
    {
        let (mut low, mut high) = (0, self.len());
        while low < high {
            let mid = low + (high - low) / 2;
            match self.get(mid).map(|probe| probe.cmp(x)) {
                Some(Ordering::Less) => low = mid + 1,
                Some(Ordering::Greater) => high = mid,
                Some(Ordering::Equal) => return Ok(mid),
                None => break,
            }
        }
        Err(low)
    }
}

// SAFETY: a transparent wrapper of `[u8]` (alignment 1, no padding, no drop glue; the
// other fields are zero-sized). The validator checks the whole index and every element;
// the reference keeps the address and the byte length of `bytes`.
unsafe impl<T: VarULE + ?Sized, F: VarCorvelFormat> VarULE for VarCorvelSlice<T, F> {
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        if bytes.is_empty() {
            return Ok(());
        }
        let malformed = UleError::parse::<Self>;
        let count = read_word::<F>(bytes, 0).ok_or_else(malformed)?;
        // The empty slice has the empty image only, so a zero count is refused.
        if count == 0 {
            return Err(malformed());
        }
        let rest = bytes.get(F::INDEX_WIDTH..).ok_or_else(malformed)?;
        let table = Table::<F>::parse(count, rest).ok_or_else(malformed)?;
        for i in 0..table.count() {
            T::validate_bytes(table.get(i).ok_or_else(malformed)?)?;
        }
        Ok(())
    }

    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        // SAFETY: the caller guarantees that `bytes` passed `validate_bytes`.
        unsafe { Self::from_bytes_unchecked_const(bytes) }
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat> ToOwned for VarCorvelSlice<T, F> {
    type Owned = Box<Self>;
    fn to_owned(&self) -> Box<Self> {
        self.to_boxed()
    }
}

impl<T: VarULE + ?Sized + fmt::Debug, F: VarCorvelFormat> fmt::Debug for VarCorvelSlice<T, F> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.iter()).finish()
    }
}

/// Byte equality, which `VarULE` asks of its values. Since every valid slice has one
/// image, it is the equality of the elements when theirs is byte equality too.
impl<T: VarULE + ?Sized, F: VarCorvelFormat> PartialEq for VarCorvelSlice<T, F> {
    fn eq(&self, other: &Self) -> bool {
        self.entire_slice == other.entire_slice
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat> Eq for VarCorvelSlice<T, F> {}

/// By the elements; where they tie, by the bytes, so that `Some(Equal)` means equal bytes
/// even for elements whose ordering is looser than their equality.
impl<T: VarULE + ?Sized + PartialOrd, F: VarCorvelFormat> PartialOrd for VarCorvelSlice<T, F> {
    fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
        let by_elements = self.iter().partial_cmp(other.iter());
        order::partial(by_elements, self.as_bytes(), other.as_bytes())
    }
}

/// By the elements; where they tie, by the bytes, so that `Equal` means equal bytes even
/// for elements whose ordering is looser than their equality.
impl<T: VarULE + ?Sized + Ord, F: VarCorvelFormat> Ord for VarCorvelSlice<T, F> {
    fn cmp(&self, other: &Self) -> Ordering {
        let by_elements = self.iter().cmp(other.iter());
        order::total(by_elements, self.as_bytes(), other.as_bytes())
    }
}

impl<T: VarULE + ?Sized + Hash, F: VarCorvelFormat> Hash for VarCorvelSlice<T, F> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        self.len().hash(state);
        for x in self.iter() {
            x.hash(state);
        }
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat> Default for &VarCorvelSlice<T, F> {
    fn default() -> Self {
        VarCorvelSlice::new_empty()
    }
}

impl<'a, T: VarULE + ?Sized, F: VarCorvelFormat> IntoIterator for &'a VarCorvelSlice<T, F> {
    type Item = &'a T;
    type IntoIter = VarCorvelSliceIter<'a, T, F>;
    fn into_iter(self) -> Self::IntoIter {
        self.iter()
    }
}

/// The elements of a [`VarCorvelSlice`], in order.
pub struct VarCorvelSliceIter<'a, T: ?Sized, F = Index16> {
    slice: &'a VarCorvelSlice<T, F>,
    front: usize,
    back: usize,
}

impl<T: ?Sized, F> Clone for VarCorvelSliceIter<'_, T, F> {
    fn clone(&self) -> Self {
        VarCorvelSliceIter {
            slice: self.slice,
            front: self.front,
            back: self.back,
        }
    }
}

impl<'a, T: VarULE + ?Sized, F: VarCorvelFormat> Iterator for VarCorvelSliceIter<'a, T, F> {
    type Item = &'a T;
    #[inline]
    fn next(&mut self) -> Option<&'a T> {
        if self.front >= self.back {
            return None;
        }
        self.front += 1;
        self.slice.get(self.front - 1)
    }
    #[inline]
    fn size_hint(&self) -> (usize, Option<usize>) {
        let n = self.back - self.front;
        (n, Some(n))
    }
}

impl<'a, T: VarULE + ?Sized, F: VarCorvelFormat> DoubleEndedIterator
    for VarCorvelSliceIter<'a, T, F>
{
    #[inline]
    fn next_back(&mut self) -> Option<&'a T> {
        if self.front >= self.back {
            return None;
        }
        self.back -= 1;
        self.slice.get(self.back)
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat> ExactSizeIterator for VarCorvelSliceIter<'_, T, F> {}
impl<T: VarULE + ?Sized, F: VarCorvelFormat> FusedIterator for VarCorvelSliceIter<'_, T, F> {}

impl<T: VarULE + ?Sized + fmt::Debug, F: VarCorvelFormat> fmt::Debug
    for VarCorvelSliceIter<'_, T, F>
{
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

/// The encoded length of `elements` as a `VarCorvelSlice` in format `F`, or an error when
/// the element count or the data length does not fit the format (or an element's own
/// encoding does not fit its formats).
fn try_encoded_len<V, F, E>(elements: &[E]) -> Result<usize, CapacityError>
where
    V: VarULE + ?Sized,
    F: VarCorvelFormat,
    E: EncodeAsVarULE<V>,
{
    if elements.is_empty() {
        return Ok(0);
    }
    index::fits::<F>(Holder::Vector, "element count", elements.len())?;
    let data = index::try_data_len::<F>(
        Holder::Vector,
        elements.iter().map(E::try_encode_var_ule_len),
    )?;
    elements
        .len()
        .checked_mul(F::INDEX_WIDTH)
        .and_then(|header| header.checked_add(data))
        .ok_or_else(|| CapacityError::overflow("encoded length"))
}

/// The encoded length of `elements` as a `VarCorvelSlice` in format `F`. Panics when the
/// element count or the data length does not fit the format.
#[track_caller]
fn encoded_len<V, F, E>(elements: &[E]) -> usize
where
    V: VarULE + ?Sized,
    F: VarCorvelFormat,
    E: EncodeAsVarULE<V>,
{
    match try_encoded_len::<V, F, E>(elements) {
        Ok(len) => len,
        Err(error) => error.panic(),
    }
}

/// Writes `elements` as a `VarCorvelSlice` in format `F` into `dst`, which must be
/// exactly `encoded_len` bytes. Panics on a wrong destination length, and when a count or
/// an offset does not fit the format (nothing is ever written truncated).
fn encode_into<V, F, E>(elements: &[E], dst: &mut [u8])
where
    V: VarULE + ?Sized,
    F: VarCorvelFormat,
    E: EncodeAsVarULE<V>,
{
    if elements.is_empty() {
        assert!(dst.is_empty(), "destination does not fit the encoding");
        return;
    }
    index::write_word::<F>(Holder::Vector, dst, 0, elements.len());
    let (header, data) = dst.split_at_mut(elements.len() * F::INDEX_WIDTH);
    let table = &mut header[F::INDEX_WIDTH..];
    let lengths: Vec<usize> = elements.iter().map(E::encode_var_ule_len).collect();
    let data_len = index::write_table::<F>(Holder::Vector, table, lengths.iter().copied());
    assert_eq!(
        data_len,
        data.len(),
        "destination does not fit the encoding"
    );
    let mut start = 0;
    for (element, len) in elements.iter().zip(lengths) {
        element.encode_var_ule_write(&mut data[start..start + len]);
        start += len;
    }
}

// SAFETY: the encoding is the index of the element lengths followed by each element's
// own encoding, which is a valid `V` by the contract of `E`; the index is written from
// the same lengths that delimit the elements, with starts that do not decrease, and the
// count and data length are checked against the format (panicking otherwise), so the
// bytes pass the validator of `VarCorvelSlice<V, F>`. `try_encode_var_ule_len` runs the
// same computation as `encode_var_ule_len` on the elements' own fallible lengths (equal
// to their lengths by the contract of `E`), returning the error where the other panics.
unsafe impl<V, F, E> EncodeAsVarULE<VarCorvelSlice<V, F>> for [E]
where
    V: VarULE + ?Sized,
    F: VarCorvelFormat,
    E: EncodeAsVarULE<V>,
{
    fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
        let mut bytes = alloc::vec![0u8; encoded_len::<V, F, E>(self)];
        encode_into::<V, F, E>(self, &mut bytes);
        cb(&[&bytes])
    }

    fn encode_var_ule_len(&self) -> usize {
        encoded_len::<V, F, E>(self)
    }

    fn encode_var_ule_write(&self, dst: &mut [u8]) {
        encode_into::<V, F, E>(self, dst);
    }

    fn try_encode_var_ule_len(&self) -> Result<usize, CapacityError> {
        try_encoded_len::<V, F, E>(self)
    }
}

// SAFETY: the encoding of the referenced `[E]`.
unsafe impl<V, F, E> EncodeAsVarULE<VarCorvelSlice<V, F>> for &[E]
where
    V: VarULE + ?Sized,
    F: VarCorvelFormat,
    E: EncodeAsVarULE<V>,
{
    encode_as_deref_target!([E] => VarCorvelSlice<V, F>);
}

// SAFETY: the encoding of the vector's `[E]`.
unsafe impl<V, F, E> EncodeAsVarULE<VarCorvelSlice<V, F>> for Vec<E>
where
    V: VarULE + ?Sized,
    F: VarCorvelFormat,
    E: EncodeAsVarULE<V>,
{
    encode_as_deref_target!([E] => VarCorvelSlice<V, F>);
}

enum VarCorvelInner<'a, T: ?Sized, F> {
    Borrowed(&'a VarCorvelSlice<T, F>),
    Owned(Box<VarCorvelSlice<T, F>>),
}

/// A vector of variable-size values of the [`VarULE`] type `T`, either borrowed from
/// validated bytes or owned, with the index format `F` (by default [`Index16`]). It
/// dereferences to [`VarCorvelSlice<T, F>`](VarCorvelSlice), which has the accessors and
/// documents the byte layout.
///
/// Build one from a slice of values that encode as `T`:
///
/// ```
/// use corvel::VarCorvel;
///
/// let words = ["corvel", "zero", "copy"];
/// let v: VarCorvel<str> = VarCorvel::from(&words[..]);
/// assert_eq!(v.iter().collect::<Vec<_>>(), words);
/// ```
///
/// # Size limits
///
/// The format bounds the element count and the total length of the elements' encodings
/// (the data): [`Index8`](super::Index8) holds 255 of each, the default [`Index16`]
/// 65 535 (64 KiB of data less one byte), [`Index32`](super::Index32) `u32::MAX`. The
/// `From` impls, [`FromIterator`] and [`from_elements`](Self::from_elements) panic beyond
/// that; [`try_from_elements`](Self::try_from_elements) returns a [`CapacityError`], and
/// deserialization returns it as the deserializer's error. For larger data, name the
/// wider format:
///
/// ```
/// use corvel::vecs::Index32;
/// use corvel::VarCorvel;
///
/// let big = vec!["x".repeat(40_000), "y".repeat(40_000)];
/// assert!(VarCorvel::<str>::try_from_elements(&big).is_err());
/// let v: VarCorvel<str, Index32> = VarCorvel::from(&big);
/// assert_eq!(v.get(1).map(str::len), Some(40_000));
/// ```
///
/// Equality is the equality of the bytes, as for every [`VarULE`] value, which for
/// elements that follow the rules of [`VarULE`] is the equality of the elements;
/// ordering and hashing go by the elements.
pub struct VarCorvel<'a, T: ?Sized, F = Index16> {
    inner: VarCorvelInner<'a, T, F>,
}

impl<'a, T: VarULE + ?Sized, F: VarCorvelFormat> VarCorvel<'a, T, F> {
    /// The empty vector; it does not allocate.
    #[inline]
    pub const fn new() -> Self {
        VarCorvel {
            inner: VarCorvelInner::Borrowed(VarCorvelSlice::new_empty()),
        }
    }

    /// Borrows a [`VarCorvelSlice`].
    #[inline]
    pub const fn new_borrowed(slice: &'a VarCorvelSlice<T, F>) -> Self {
        VarCorvel {
            inner: VarCorvelInner::Borrowed(slice),
        }
    }

    /// Takes ownership of a boxed [`VarCorvelSlice`].
    #[inline]
    pub fn new_owned(slice: Box<VarCorvelSlice<T, F>>) -> Self {
        VarCorvel {
            inner: VarCorvelInner::Owned(slice),
        }
    }

    /// Validates `bytes` and borrows them, without copying.
    #[inline]
    pub fn parse_bytes(bytes: &'a [u8]) -> Result<Self, UleError> {
        VarCorvelSlice::parse_bytes(bytes).map(Self::new_borrowed)
    }

    /// Encodes `elements` into a new owned vector. Panics when their count or total size
    /// does not fit the format `F` (for the default [`Index16`]: more than 65 535
    /// elements, or more than 65 535 bytes of data); see
    /// [`try_from_elements`](Self::try_from_elements).
    #[track_caller]
    pub fn from_elements<E: EncodeAsVarULE<T>>(elements: &[E]) -> Self {
        match try_encode_varule_to_box::<[E], VarCorvelSlice<T, F>>(elements) {
            Ok(boxed) => Self::new_owned(boxed),
            Err(error) => error.panic_for("VarCorvel::try_from_elements"),
        }
    }

    /// Encodes `elements` into a new owned vector, or returns why they do not fit the
    /// format `F`: too many elements, or too much data. The constructor for elements that
    /// come from untrusted input.
    ///
    /// ```
    /// use corvel::VarCorvel;
    ///
    /// let long = "x".repeat(70_000);
    /// let error = VarCorvel::<str>::try_from_elements(&[long]).unwrap_err();
    /// assert!(error.to_string().starts_with("data length of 70000 does not fit the Index16"));
    /// ```
    pub fn try_from_elements<E: EncodeAsVarULE<T>>(elements: &[E]) -> Result<Self, CapacityError> {
        try_encode_varule_to_box::<[E], VarCorvelSlice<T, F>>(elements).map(Self::new_owned)
    }

    /// The vector as a [`VarCorvelSlice`] (the same as dereferencing it).
    #[inline]
    pub fn as_slice(&self) -> &VarCorvelSlice<T, F> {
        match &self.inner {
            VarCorvelInner::Borrowed(slice) => slice,
            VarCorvelInner::Owned(boxed) => boxed,
        }
    }

    /// Whether the vector owns its data.
    #[inline]
    pub fn is_owned(&self) -> bool {
        matches!(self.inner, VarCorvelInner::Owned(_))
    }

    /// The vector, owning its data (copied if it was borrowed).
    pub fn into_owned(self) -> VarCorvel<'static, T, F> {
        match self.inner {
            VarCorvelInner::Borrowed(slice) => VarCorvel::new_owned(slice.to_boxed()),
            VarCorvelInner::Owned(boxed) => VarCorvel::new_owned(boxed),
        }
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat> Deref for VarCorvel<'_, T, F> {
    type Target = VarCorvelSlice<T, F>;
    #[inline]
    fn deref(&self) -> &VarCorvelSlice<T, F> {
        self.as_slice()
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat> Clone for VarCorvel<'_, T, F> {
    fn clone(&self) -> Self {
        match &self.inner {
            VarCorvelInner::Borrowed(slice) => VarCorvel::new_borrowed(slice),
            VarCorvelInner::Owned(boxed) => VarCorvel::new_owned(boxed.to_boxed()),
        }
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat> Default for VarCorvel<'_, T, F> {
    fn default() -> Self {
        Self::new()
    }
}

impl<T: VarULE + ?Sized + fmt::Debug, F: VarCorvelFormat> fmt::Debug for VarCorvel<'_, T, F> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        fmt::Debug::fmt(self.as_slice(), f)
    }
}

impl<'b, T: VarULE + ?Sized + PartialEq, F: VarCorvelFormat> PartialEq<VarCorvel<'b, T, F>>
    for VarCorvel<'_, T, F>
{
    fn eq(&self, other: &VarCorvel<'b, T, F>) -> bool {
        self.as_slice() == other.as_slice()
    }
}

impl<T: VarULE + ?Sized + Eq, F: VarCorvelFormat> Eq for VarCorvel<'_, T, F> {}

impl<'b, T: VarULE + ?Sized + PartialOrd, F: VarCorvelFormat> PartialOrd<VarCorvel<'b, T, F>>
    for VarCorvel<'_, T, F>
{
    fn partial_cmp(&self, other: &VarCorvel<'b, T, F>) -> Option<Ordering> {
        self.as_slice().partial_cmp(other.as_slice())
    }
}

impl<T: VarULE + ?Sized + Ord, F: VarCorvelFormat> Ord for VarCorvel<'_, T, F> {
    fn cmp(&self, other: &Self) -> Ordering {
        self.as_slice().cmp(other.as_slice())
    }
}

impl<T: VarULE + ?Sized + Hash, F: VarCorvelFormat> Hash for VarCorvel<'_, T, F> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        self.as_slice().hash(state);
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat, E: EncodeAsVarULE<T>> From<&[E]>
    for VarCorvel<'_, T, F>
{
    /// Encodes the elements. Panics when they do not fit the format `F` (for the default
    /// [`Index16`]: more than 65 535 elements, or more than 65 535 bytes of data); use
    /// [`VarCorvel::try_from_elements`] for untrusted input, and a wider format such as
    /// [`Index32`](super::Index32) for larger data.
    #[track_caller]
    fn from(elements: &[E]) -> Self {
        Self::from_elements(elements)
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat, E: EncodeAsVarULE<T>> From<&Vec<E>>
    for VarCorvel<'_, T, F>
{
    /// Encodes the elements. Panics when they do not fit the format `F` (for the default
    /// [`Index16`]: more than 65 535 elements, or more than 65 535 bytes of data); use
    /// [`VarCorvel::try_from_elements`] for untrusted input, and a wider format such as
    /// [`Index32`](super::Index32) for larger data.
    #[track_caller]
    fn from(elements: &Vec<E>) -> Self {
        Self::from_elements(elements)
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat, E: EncodeAsVarULE<T>> From<Vec<E>>
    for VarCorvel<'_, T, F>
{
    /// Encodes the elements. Panics when they do not fit the format `F` (for the default
    /// [`Index16`]: more than 65 535 elements, or more than 65 535 bytes of data); use
    /// [`VarCorvel::try_from_elements`] for untrusted input, and a wider format such as
    /// [`Index32`](super::Index32) for larger data.
    #[track_caller]
    fn from(elements: Vec<E>) -> Self {
        Self::from_elements(&elements)
    }
}

impl<'a, T: VarULE + ?Sized, F: VarCorvelFormat> From<&'a VarCorvelSlice<T, F>>
    for VarCorvel<'a, T, F>
{
    fn from(slice: &'a VarCorvelSlice<T, F>) -> Self {
        Self::new_borrowed(slice)
    }
}

impl<T: VarULE + ?Sized, F: VarCorvelFormat, E: EncodeAsVarULE<T>> FromIterator<E>
    for VarCorvel<'_, T, F>
{
    /// Encodes the elements. Panics when they do not fit the format `F`, as
    /// [`from_elements`](VarCorvel::from_elements) does.
    fn from_iter<I: IntoIterator<Item = E>>(iter: I) -> Self {
        let elements: Vec<E> = iter.into_iter().collect();
        Self::from_elements(&elements)
    }
}

impl<'b, T: VarULE + ?Sized, F: VarCorvelFormat> IntoIterator for &'b VarCorvel<'_, T, F> {
    type Item = &'b T;
    type IntoIter = VarCorvelSliceIter<'b, T, F>;
    fn into_iter(self) -> Self::IntoIter {
        self.iter()
    }
}

impl<'a, T: VarULE + ?Sized, F: VarCorvelFormat> Tavlin<'a, VarCorvelSlice<T, F>>
    for VarCorvel<'a, T, F>
{
    #[inline]
    fn tavlin_borrow(other: &'a VarCorvelSlice<T, F>) -> Self {
        Self::new_borrowed(other)
    }
}

// SAFETY: the encoding is the bytes of the slice the vector dereferences to, which were
// validated or encoded when the vector was made.
unsafe impl<T: VarULE + ?Sized, F: VarCorvelFormat> EncodeAsVarULE<VarCorvelSlice<T, F>>
    for VarCorvel<'_, T, F>
{
    encode_as_own_bytes!();
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::vecs::{Index32, Index8};
    use alloc::string::String;

    #[test]
    fn documented_layout() {
        let v: VarCorvel<str> = VarCorvel::from(&["ab", "", "cde"][..]);
        assert_eq!(
            v.as_bytes(),
            &[3, 0, 2, 0, 2, 0, b'a', b'b', b'c', b'd', b'e']
        );
        let v8: VarCorvel<str, Index8> = VarCorvel::from(&["ab", "", "cde"][..]);
        assert_eq!(v8.as_bytes(), &[3, 2, 2, b'a', b'b', b'c', b'd', b'e']);
        let one: VarCorvel<[u8], Index32> = VarCorvel::from(&[&[7u8][..]][..]);
        assert_eq!(one.as_bytes(), &[1, 0, 0, 0, 7]);
        assert_eq!(VarCorvel::<str>::new().as_bytes(), &[] as &[u8]);
    }

    #[test]
    fn accessors_read_elements() {
        let owned = [String::from("x"), String::new(), String::from("yz")];
        let v: VarCorvel<str> = VarCorvel::from(&owned[..]);
        assert_eq!(
            (v.len(), v.get(0), v.get(1), v.get(2), v.get(3)),
            (3, Some("x"), Some(""), Some("yz"), None)
        );
        assert_eq!((v.first(), v.last()), (Some("x"), Some("yz")));
        assert_eq!(v.iter().rev().collect::<Vec<_>>(), ["yz", "", "x"]);
        assert_eq!(v.iter().len(), 3);
        let borrowed = VarCorvel::<str>::parse_bytes(v.as_bytes()).unwrap();
        assert!(!borrowed.is_owned() && v.is_owned());
        assert_eq!(borrowed, v);
        assert_eq!(alloc::format!("{borrowed:?}"), r#"["x", "", "yz"]"#);
        let sorted: VarCorvel<str> = ["a", "bb", "c"].into_iter().collect();
        assert_eq!(sorted.binary_search("bb"), Ok(1));
        assert_eq!(sorted.binary_search("ba"), Err(1));
        assert_eq!(sorted.binary_search("d"), Err(3));
        assert!(VarCorvel::<str>::new().last().is_none());
        assert_eq!(
            v.to_vec().iter().map(|b| &**b).collect::<Vec<_>>(),
            ["x", "", "yz"]
        );
    }

    #[test]
    fn nested_vectors_encode() {
        let inner: [VarCorvel<str>; 2] = [VarCorvel::from(&["a"][..]), VarCorvel::new()];
        let outer: VarCorvel<VarCorvelSlice<str>> = VarCorvel::from(&inner[..]);
        let parsed = VarCorvel::<VarCorvelSlice<str>>::parse_bytes(outer.as_bytes()).unwrap();
        assert_eq!(parsed.get(0).unwrap().get(0), Some("a"));
        assert!(parsed.get(1).unwrap().is_empty());
    }

    #[test]
    #[should_panic(expected = "data length of 256 does not fit the Index8 index format")]
    fn narrow_formats_refuse_large_data() {
        let big = [0u8; 256];
        let _: VarCorvel<[u8], Index8> = VarCorvel::from(&[&big[..]][..]);
    }

    #[test]
    #[should_panic(expected = "element count of 256 does not fit the Index8 index format")]
    fn narrow_formats_refuse_many_elements() {
        let empties = [""; 256];
        let _: VarCorvel<str, Index8> = VarCorvel::from(&empties[..]);
    }

    #[test]
    fn narrow_formats_take_what_fits() {
        let big = [1u8; 255];
        let v: VarCorvel<[u8], Index8> = VarCorvel::from(&[&big[..]][..]);
        assert_eq!(v.get(0).map(<[u8]>::len), Some(255));
        let empties = [""; 255];
        let v: VarCorvel<str, Index8> = VarCorvel::from(&empties[..]);
        assert_eq!(v.len(), 255);
    }
}
