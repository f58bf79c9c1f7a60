//! Several variable-size fields stored behind one index.

use core::fmt;
use core::marker::PhantomData;

use super::{EncodeAsVarULE, UleError, VarULE};
use crate::vecs::capacity::Holder;
use crate::vecs::index::{self, Table};
use crate::vecs::{CapacityError, Index16, VarCorvelFormat};

/// `N` variable-size fields, each of its own [`VarULE`] type, behind one index in the
/// format `F`: the unsized tail of a `make_varule` companion with several unsized fields.
///
/// The value does not know the types of its fields: validation of the whole value checks
/// the index only, and each field is then checked and read with the type the caller names
/// ([`validate_field`](Self::validate_field), [`get_field`](Self::get_field)).
///
/// # Byte layout
///
/// With `W` = [`F::INDEX_WIDTH`](VarCorvelFormat::INDEX_WIDTH) and all words
/// little-endian: `N - 1` words giving the start of fields `1..N` relative to the start of
/// the data (no words for `N ≤ 1`), then the data: the encodings of the fields back to
/// back. Field 0 starts at offset 0 and field `N - 1` ends at the end of the data. The
/// count is not stored, since it is part of the type.
///
/// For example the fields `"ab"`, `[]` and `[7]` with [`Index16`] are
/// `[2, 0,  2, 0,  b'a', b'b', 7]`.
///
/// The index is valid when it fits in the bytes, its starts do not decrease and do not
/// pass the end of the data, and the data is at most
/// [`F::MAX_VALUE`](VarCorvelFormat::MAX_VALUE) bytes long (and empty when `N` is 0).
///
/// With the default [`Index16`], the fields hold at most 65 535 bytes together (64 KiB
/// less one byte): encoding more panics in
/// [`compute_encoded_len_for`](Self::compute_encoded_len_for) and is an error of
/// [`try_compute_encoded_len_for`](Self::try_compute_encoded_len_for). A `make_varule`
/// struct whose unsized fields may be larger names a wider format with
/// `#[corvel::format(corvel::vecs::Index32)]`.
#[repr(transparent)]
pub struct MultiFieldsULE<const N: usize, F = Index16> {
    format: PhantomData<F>,
    entire_slice: [u8],
}

impl<const N: usize, F: VarCorvelFormat> MultiFieldsULE<N, F> {
    /// The length in bytes of the encoding of fields of the given encoded lengths. Panics
    /// when their total does not fit the format `F` (65 535 bytes for the default
    /// [`Index16`]); [`try_compute_encoded_len_for`](Self::try_compute_encoded_len_for)
    /// returns that as an error.
    #[track_caller]
    pub fn compute_encoded_len_for(lengths: [usize; N]) -> usize {
        match Self::try_compute_encoded_len_for(lengths) {
            Ok(len) => len,
            Err(error) => error.panic_for("MultiFieldsULE::try_compute_encoded_len_for"),
        }
    }

    /// The length in bytes of the encoding of fields of the given encoded lengths, or an
    /// error when their total does not fit the format `F`.
    pub fn try_compute_encoded_len_for(lengths: [usize; N]) -> Result<usize, CapacityError> {
        let data = index::try_data_len::<F>(Holder::Fields, lengths.map(Ok))?;
        index::table_len::<F>(N)
            .and_then(|table| table.checked_add(data))
            .ok_or_else(|| CapacityError::overflow("encoded length"))
    }

    /// Writes the index for fields of the given encoded lengths into `output` and views it
    /// as a `MultiFieldsULE` whose fields are still to be written with
    /// [`set_field_at`](Self::set_field_at).
    ///
    /// Panics when `output` is not exactly
    /// [`compute_encoded_len_for(lengths)`](Self::compute_encoded_len_for) bytes long, and
    /// when the total does not fit the format `F`.
    #[track_caller]
    pub fn new_from_lengths_partially_initialized(
        lengths: [usize; N],
        output: &mut [u8],
    ) -> &mut Self {
        let expected = Self::compute_encoded_len_for(lengths);
        assert_eq!(
            output.len(),
            expected,
            "corvel: destination length does not match the encoded length of the fields"
        );
        let (table, _) = output.split_at_mut(Self::table_len());
        index::write_table::<F>(Holder::Fields, table, lengths);
        // SAFETY: `Self` is a transparent wrapper of `[u8]` (the other field is zero-sized),
        // so the cast keeps the address and byte length, and the exclusive borrow is kept.
        // The index just written is valid for these bytes, which is all the validator of
        // `Self` checks; the fields' contents are not part of its validity.
        unsafe { &mut *(output as *mut [u8] as *mut Self) }
    }

    /// Validates `bytes` as the index of `N` fields and views them as a `MultiFieldsULE`.
    /// The fields themselves are not checked.
    #[inline]
    pub fn parse_bytes(bytes: &[u8]) -> Result<&Self, UleError> {
        <Self as VarULE>::parse_bytes(bytes)
    }

    /// The bytes of the value, index included.
    #[inline]
    pub fn as_bytes(&self) -> &[u8] {
        &self.entire_slice
    }

    /// The encoded bytes of field `index`, or `None` when `index` is not below `N`.
    #[inline]
    pub fn field_bytes(&self, index: usize) -> Option<&[u8]> {
        Table::<F>::trusted(N, &self.entire_slice).get(index)
    }

    /// Checks that field `index` is a valid `T`. Returns `T`'s validation error, or a
    /// parse error of `Self` when `index` is not below `N`.
    ///
    /// # Safety
    ///
    /// None: checking has no precondition. The function is `unsafe` because a successful
    /// check is what makes [`get_field::<T>(index)`](Self::get_field) sound, so the two
    /// belong in the same `unsafe` block of the code that reads the fields.
    #[inline]
    pub unsafe fn validate_field<T: VarULE + ?Sized>(&self, index: usize) -> Result<(), UleError> {
        let bytes = self
            .field_bytes(index)
            .ok_or_else(UleError::parse::<Self>)?;
        T::validate_bytes(bytes)
    }

    /// Field `index` as a `T`. Panics when `index` is not below `N`.
    ///
    /// # Safety
    ///
    /// Field `index` must be a valid `T`: [`validate_field::<T>`](Self::validate_field)
    /// returned `Ok` for it, or it was written by
    /// [`set_field_at::<T, _>`](Self::set_field_at).
    #[inline]
    #[track_caller]
    pub unsafe fn get_field<T: VarULE + ?Sized>(&self, index: usize) -> &T {
        let bytes = self
            .field_bytes(index)
            .unwrap_or_else(|| out_of_range::<N>(index));
        // SAFETY: the caller guarantees that these bytes are a valid `T`.
        unsafe { T::from_bytes_unchecked(bytes) }
    }

    /// Writes `value` as field `index`, encoded as a `T`. Panics when `index` is not below
    /// `N`, and when the encoded length of `value` differs from the length the field was
    /// given in
    /// [`new_from_lengths_partially_initialized`](Self::new_from_lengths_partially_initialized).
    ///
    /// # Safety
    ///
    /// Code that reads field `index` afterwards (through [`get_field`](Self::get_field))
    /// must read it as `T`: after this call it holds a valid `T`, and perhaps nothing else.
    #[track_caller]
    pub unsafe fn set_field_at<T: VarULE + ?Sized, E: EncodeAsVarULE<T> + ?Sized>(
        &mut self,
        index: usize,
        value: &E,
    ) {
        let range = Table::<F>::trusted(N, &self.entire_slice)
            .range(index)
            .unwrap_or_else(|| out_of_range::<N>(index));
        let table_len = Self::table_len();
        let field = &mut self.entire_slice[table_len + range.start..table_len + range.end];
        assert_eq!(
            value.encode_var_ule_len(),
            field.len(),
            "corvel: encoded length of field {index} differs from the length it was given"
        );
        value.encode_var_ule_write(field);
    }

    /// The size of the index: `N - 1` words.
    #[inline]
    fn table_len() -> usize {
        index::table_len::<F>(N)
            .unwrap_or_else(|| panic!("corvel: index of {N} fields overflows usize"))
    }
}

#[cold]
#[track_caller]
fn out_of_range<const N: usize>(index: usize) -> ! {
    panic!("corvel: field {index} is out of range for a MultiFieldsULE of {N} fields")
}

// SAFETY: a transparent wrapper of `[u8]` (alignment 1, no padding, no drop glue; the
// other field is zero-sized). The validator checks the index, which is all a value of
// `Self` promises (fields are checked by type with `validate_field`), and never panics;
// the reference keeps the address and the byte length of `bytes`. Equality is on bytes.
unsafe impl<const N: usize, F: VarCorvelFormat> VarULE for MultiFieldsULE<N, F> {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        match Table::<F>::parse(N, bytes) {
            Some(_) => Ok(()),
            None => Err(UleError::parse::<Self>()),
        }
    }

    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        // SAFETY: `Self` is a transparent wrapper of `[u8]`, so the cast keeps the address
        // and the byte length; the caller guarantees that the index is valid.
        unsafe { &*(bytes as *const [u8] as *const Self) }
    }
}

impl<const N: usize, F: VarCorvelFormat> PartialEq for MultiFieldsULE<N, F> {
    fn eq(&self, other: &Self) -> bool {
        self.entire_slice == other.entire_slice
    }
}

impl<const N: usize, F: VarCorvelFormat> Eq for MultiFieldsULE<N, F> {}

impl<const N: usize, F: VarCorvelFormat> fmt::Debug for MultiFieldsULE<N, F> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list()
            .entries((0..N).map(|i| self.field_bytes(i).unwrap_or(&[])))
            .finish()
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::vecs::{Index32, Index8};
    use alloc::vec;

    fn encode_three<F: VarCorvelFormat>(a: &str, b: &[u8], c: &str) -> alloc::vec::Vec<u8> {
        let lengths = [a.len(), b.len(), c.len()];
        let mut out = vec![0u8; MultiFieldsULE::<3, F>::compute_encoded_len_for(lengths)];
        let multi =
            MultiFieldsULE::<3, F>::new_from_lengths_partially_initialized(lengths, &mut out);
        // SAFETY: the fields are read back below with the types written here.
        unsafe {
            multi.set_field_at::<str, str>(0, a);
            multi.set_field_at::<[u8], [u8]>(1, b);
            multi.set_field_at::<str, str>(2, c);
        }
        out
    }

    #[test]
    fn documented_layout_and_access() {
        let bytes = encode_three::<Index16>("ab", &[], "\u{7}");
        assert_eq!(bytes, [2, 0, 2, 0, b'a', b'b', 7]);
        let multi = MultiFieldsULE::<3, Index16>::parse_bytes(&bytes).unwrap();
        // SAFETY: each field is validated before it is read with the same type.
        unsafe {
            multi.validate_field::<str>(0).unwrap();
            multi.validate_field::<[u8]>(1).unwrap();
            multi.validate_field::<str>(2).unwrap();
            assert_eq!(multi.get_field::<str>(0), "ab");
            assert_eq!(multi.get_field::<[u8]>(1), &[] as &[u8]);
            assert_eq!(multi.get_field::<str>(2), "\u{7}");
            assert_eq!(
                multi.validate_field::<str>(3),
                Err(UleError::parse::<MultiFieldsULE<3, Index16>>())
            );
        }
        assert_eq!(
            encode_three::<Index8>("ab", &[], "x"),
            [2, 2, b'a', b'b', b'x']
        );
        assert_eq!(
            encode_three::<Index32>("", &[1], ""),
            [0, 0, 0, 0, 1, 0, 0, 0, 1]
        );
    }

    #[test]
    fn fields_are_checked_by_their_own_type() {
        let bytes = encode_three::<Index16>("a", &[0xff], "b");
        let multi = MultiFieldsULE::<3, Index16>::parse_bytes(&bytes).unwrap();
        // SAFETY: validation only.
        unsafe {
            assert!(multi.validate_field::<[u8]>(1).is_ok());
            assert_eq!(
                multi.validate_field::<str>(1),
                Err(UleError::parse::<str>())
            );
        }
    }

    #[test]
    fn one_and_zero_fields_have_no_index() {
        let lengths = [3];
        assert_eq!(
            MultiFieldsULE::<1, Index16>::compute_encoded_len_for(lengths),
            3
        );
        assert!(MultiFieldsULE::<1, Index16>::parse_bytes(b"abc").is_ok());
        assert!(MultiFieldsULE::<0, Index16>::parse_bytes(&[]).is_ok());
        assert!(MultiFieldsULE::<0, Index16>::parse_bytes(&[0]).is_err());
        assert_eq!(MultiFieldsULE::<0, Index8>::compute_encoded_len_for([]), 0);
    }

    #[test]
    #[should_panic(expected = "data length of 256 does not fit the Index8 index format")]
    fn narrow_formats_refuse_large_fields() {
        MultiFieldsULE::<2, Index8>::compute_encoded_len_for([200, 56]);
    }

    #[test]
    #[should_panic(expected = "field 2 is out of range for a MultiFieldsULE of 2 fields")]
    fn positions_past_the_end_panic() {
        let multi = MultiFieldsULE::<2, Index16>::parse_bytes(&[0, 0]).unwrap();
        // SAFETY: the call panics before it reads anything.
        let _ = unsafe { multi.get_field::<str>(2) };
    }

    #[test]
    #[should_panic(expected = "encoded length of field 0 differs")]
    fn fields_must_have_their_announced_length() {
        let mut out = [0u8; 4];
        let multi =
            MultiFieldsULE::<2, Index16>::new_from_lengths_partially_initialized([1, 1], &mut out);
        // SAFETY: the call panics before it writes anything.
        unsafe { multi.set_field_at::<str, str>(0, "ab") };
    }

    #[test]
    #[should_panic(expected = "destination length does not match")]
    fn destinations_must_fit() {
        let mut out = [0u8; 5];
        MultiFieldsULE::<2, Index16>::new_from_lengths_partially_initialized([1, 1], &mut out);
    }
}
