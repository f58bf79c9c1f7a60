//! The offset table shared by variable-size vectors and multi-field values.
//!
//! A table of `count` elements is `count - 1` little-endian words of the format's width
//! (none for zero or one element), followed by the data. Word `k` is the start of element
//! `k + 1`, relative to the start of the data; element 0 starts at 0 and the last element
//! ends at the end of the data. A valid table has non-decreasing starts, none past the end
//! of the data, and a data length of at most the format's `MAX_VALUE`; a table of zero
//! elements has no data.

use core::marker::PhantomData;
use core::ops::Range;

use super::capacity::{CapacityError, Holder};
use super::format::VarCorvelFormat;

/// Reads word `pos` of `table`; `None` when the word lies outside `table` or the value
/// does not fit a `usize`.
#[inline]
pub(crate) fn read_word<F: VarCorvelFormat>(table: &[u8], pos: usize) -> Option<usize> {
    let start = pos.checked_mul(F::INDEX_WIDTH)?;
    let word = table.get(start..start.checked_add(F::INDEX_WIDTH)?)?;
    let mut le = [0u8; 8];
    le.get_mut(..word.len())?.copy_from_slice(word);
    usize::try_from(u64::from_le_bytes(le)).ok()
}

/// Writes `value` as word `pos` of the index of `holder`. Panics, rather than writing a
/// truncated value, when `value` exceeds the format's maximum, and when the word lies
/// outside `table`.
#[inline]
pub(crate) fn write_word<F: VarCorvelFormat>(
    holder: Holder,
    table: &mut [u8],
    pos: usize,
    value: usize,
) {
    check_fits::<F>(holder, "offset", value);
    let start = pos * F::INDEX_WIDTH;
    let le = (value as u64).to_le_bytes();
    table[start..start + F::INDEX_WIDTH].copy_from_slice(&le[..F::INDEX_WIDTH]);
}

/// Checks that `value` (a count, an offset or a data length, named by `what`) fits the
/// format of the index of `holder`; the error names the format and where to widen it.
#[inline]
pub(crate) fn fits<F: VarCorvelFormat>(
    holder: Holder,
    what: &'static str,
    value: usize,
) -> Result<(), CapacityError> {
    if value <= F::MAX_VALUE {
        Ok(())
    } else {
        Err(CapacityError::does_not_fit::<F>(holder, what, value))
    }
}

/// Panics with the message of [`fits`] when `value` does not fit the format.
#[inline]
#[track_caller]
pub(crate) fn check_fits<F: VarCorvelFormat>(holder: Holder, what: &'static str, value: usize) {
    if let Err(error) = fits::<F>(holder, what, value) {
        error.panic();
    }
}

/// The size of the table of `count` elements, in bytes; `None` on overflow.
#[inline]
pub(crate) fn table_len<F: VarCorvelFormat>(count: usize) -> Option<usize> {
    count.saturating_sub(1).checked_mul(F::INDEX_WIDTH)
}

/// The total of `lengths`, or the first error among them; an error when the total
/// overflows or does not fit the format.
pub(crate) fn try_data_len<F: VarCorvelFormat>(
    holder: Holder,
    lengths: impl IntoIterator<Item = Result<usize, CapacityError>>,
) -> Result<usize, CapacityError> {
    let mut total = 0usize;
    for len in lengths {
        total = total
            .checked_add(len?)
            .ok_or_else(|| CapacityError::overflow("data length"))?;
    }
    fits::<F>(holder, "data length", total)?;
    Ok(total)
}

/// Writes the table of elements of the given lengths into `table`, which must be exactly
/// `table_len(count)` bytes. Returns the data length. Panics when a start does not fit.
pub(crate) fn write_table<F: VarCorvelFormat>(
    holder: Holder,
    table: &mut [u8],
    lengths: impl IntoIterator<Item = usize>,
) -> usize {
    let mut start = 0usize;
    for (i, len) in lengths.into_iter().enumerate() {
        if i > 0 {
            write_word::<F>(holder, table, i - 1, start);
        }
        start = start
            .checked_add(len)
            .unwrap_or_else(|| panic!("corvel: data length overflows usize"));
    }
    check_fits::<F>(holder, "data length", start);
    start
}

/// A checked table of `count` elements over borrowed bytes.
pub(crate) struct Table<'a, F> {
    count: usize,
    table: &'a [u8],
    data: &'a [u8],
    format: PhantomData<F>,
}

impl<'a, F: VarCorvelFormat> Table<'a, F> {
    /// Splits `bytes` into the table of `count` elements and its data, and checks the
    /// table (not the elements). `None` when `bytes` is too short for the table, the data
    /// is too long for the format, a start is out of order or past the end of the data,
    /// or there are zero elements and some data.
    pub(crate) fn parse(count: usize, bytes: &'a [u8]) -> Option<Self> {
        let table_len = table_len::<F>(count)?;
        if table_len > bytes.len() {
            return None;
        }
        let (table, data) = bytes.split_at(table_len);
        if data.len() > F::MAX_VALUE || (count == 0 && !data.is_empty()) {
            return None;
        }
        let mut previous = 0usize;
        for pos in 0..count.saturating_sub(1) {
            let start = read_word::<F>(table, pos)?;
            if start < previous || start > data.len() {
                return None;
            }
            previous = start;
        }
        Some(Table {
            count,
            table,
            data,
            format: PhantomData,
        })
    }

    /// The table of `count` elements over `bytes`, taken as checked before by `parse`.
    /// Nothing is checked here; reads that would leave the bytes give `None` instead.
    #[inline]
    pub(crate) fn trusted(count: usize, bytes: &'a [u8]) -> Self {
        let table_len = table_len::<F>(count).unwrap_or(usize::MAX).min(bytes.len());
        let (table, data) = bytes.split_at(table_len);
        Table {
            count,
            table,
            data,
            format: PhantomData,
        }
    }

    /// The number of elements.
    #[inline]
    pub(crate) fn count(&self) -> usize {
        self.count
    }

    /// The byte range of element `i` within the data; `None` when `i` is out of range.
    #[inline]
    pub(crate) fn range(&self, i: usize) -> Option<Range<usize>> {
        if i >= self.count {
            return None;
        }
        let start = match i {
            0 => 0,
            _ => read_word::<F>(self.table, i - 1)?,
        };
        let end = if i + 1 == self.count {
            self.data.len()
        } else {
            read_word::<F>(self.table, i)?
        };
        (start <= end && end <= self.data.len()).then_some(start..end)
    }

    /// The bytes of element `i`; `None` when `i` is out of range.
    #[inline]
    pub(crate) fn get(&self, i: usize) -> Option<&'a [u8]> {
        let range = self.range(i)?;
        self.data.get(range)
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::vecs::{Index16, Index32, Index8};

    #[test]
    fn words_are_little_endian() {
        let mut table = [0u8; 8];
        write_word::<Index16>(Holder::Vector, &mut table, 1, 0x0102);
        write_word::<Index32>(Holder::Vector, &mut table, 1, 0x0304_0506);
        assert_eq!(table, [0, 0, 2, 1, 6, 5, 4, 3]);
        assert_eq!(read_word::<Index16>(&table, 1), Some(0x0102));
        assert_eq!(read_word::<Index8>(&table, 7), Some(3));
        assert_eq!(read_word::<Index8>(&table, 8), None);
        assert_eq!(read_word::<Index32>(&table, usize::MAX), None);
    }

    #[test]
    #[should_panic(expected = "offset of 256 does not fit the Index8 index format")]
    fn oversized_words_are_refused() {
        write_word::<Index8>(Holder::Vector, &mut [0u8; 1], 0, 256);
    }

    #[test]
    fn tables_check_their_offsets() {
        // Three elements, starts 1 and 3, five bytes of data: "a", "bc", "de".
        let good = [1u8, 3, b'a', b'b', b'c', b'd', b'e'];
        let table = Table::<Index8>::parse(3, &good).unwrap();
        assert_eq!(
            (0..4).map(|i| table.get(i)).collect::<alloc::vec::Vec<_>>(),
            [Some(&b"a"[..]), Some(b"bc"), Some(b"de"), None]
        );
        let cases: &[(usize, &[u8])] = &[
            // starts out of order
            (3, &[3, 1, 0, 0, 0]),
            // start past the end of the data
            (2, &[5, 0, 0, 0]),
            // table longer than the bytes
            (4, &[0, 0]),
            // zero elements with data
            (0, &[0]),
        ];
        for &(count, bytes) in cases {
            assert!(
                Table::<Index8>::parse(count, bytes).is_none(),
                "{count} {bytes:?}"
            );
        }
        assert!(Table::<Index8>::parse(0, &[]).is_some());
        assert!(Table::<Index8>::parse(usize::MAX, &[0; 4]).is_none());
        assert!(Table::<Index32>::parse(usize::MAX / 2, &[0; 4]).is_none());
        // Data past the format's maximum is refused even with a valid table.
        assert!(Table::<Index8>::parse(1, &[0; 256]).is_none());
        assert!(Table::<Index8>::parse(1, &[0; 255]).is_some());
    }
}
