//! Writing values as the bytes of a VarULE type.

use alloc::borrow::{Cow, ToOwned};
use alloc::boxed::Box;
use alloc::string::String;
use alloc::vec;
use alloc::vec::Vec;

use super::{box_from_bytes_unchecked, VarULE, ULE};
use crate::vecs::CapacityError;

/// A value that can be written as the bytes of the [`VarULE`] type `V`: `String` as
/// `str`, `Vec<T>` as `[T]`, a user struct as its `make_varule` companion, and so on.
///
/// Implement either [`encode_var_ule_as_slices`](Self::encode_var_ule_as_slices) alone
/// (the encoding is the concatenation of the slices it hands over), or all three methods
/// when the encoding is better written in place. An encoder whose length can panic (one
/// that holds an index format that may not hold the values) also implements
/// [`try_encode_var_ule_len`](Self::try_encode_var_ule_len), so that the fallible
/// constructors report the error instead.
///
/// # Safety
///
/// The encoding must be a valid `V`: writing into a buffer of exactly
/// [`encode_var_ule_len`](Self::encode_var_ule_len) bytes with
/// [`encode_var_ule_write`](Self::encode_var_ule_write) must leave bytes that pass
/// `V::validate_bytes`, and both methods must agree with
/// [`encode_var_ule_as_slices`](Self::encode_var_ule_as_slices) where that is implemented.
/// [`try_encode_var_ule_len`](Self::try_encode_var_ule_len) must return either
/// `Ok(self.encode_var_ule_len())` or an error. Containers and [`encode_varule_to_box`]
/// build a `V` from the written bytes without validating them again outside debug builds.
pub unsafe trait EncodeAsVarULE<V: VarULE + ?Sized> {
    /// Calls `cb` with byte slices whose concatenation is the encoding, and returns what
    /// it returns.
    fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R;

    /// The length of the encoding in bytes.
    fn encode_var_ule_len(&self) -> usize {
        self.encode_var_ule_as_slices(|slices| slices.iter().map(|s| s.len()).sum())
    }

    /// Writes the encoding into `dst`, which must be exactly
    /// [`encode_var_ule_len`](Self::encode_var_ule_len) bytes long; panics otherwise.
    fn encode_var_ule_write(&self, dst: &mut [u8]) {
        debug_assert_eq!(self.encode_var_ule_len(), dst.len());
        let written = self.encode_var_ule_as_slices(|slices| {
            let mut start = 0;
            for slice in slices {
                dst[start..start + slice.len()].copy_from_slice(slice);
                start += slice.len();
            }
            start
        });
        assert_eq!(
            written,
            dst.len(),
            "encoding is shorter than its destination"
        );
    }

    /// The length of the encoding in bytes, or the reason there is no encoding: an index
    /// format inside it that cannot hold the values (where
    /// [`encode_var_ule_len`](Self::encode_var_ule_len) panics).
    ///
    /// The provided method returns `Ok(self.encode_var_ule_len())`; encoders whose length
    /// can panic, as the index-based ones of this crate, implement it without panicking.
    #[inline]
    fn try_encode_var_ule_len(&self) -> Result<usize, CapacityError> {
        Ok(self.encode_var_ule_len())
    }
}

/// Encodes `value` into a new box of `V`.
///
/// Panics when an index format inside the encoding cannot hold the values (more than
/// 65 535 bytes of data behind the default [`Index16`](crate::vecs::Index16), for
/// instance); [`VarCorvelCow::try_from_encodeable`](crate::VarCorvelCow::try_from_encodeable)
/// returns that as an error.
///
/// In debug builds the written bytes are validated as `V` before they are used, which
/// catches an [`EncodeAsVarULE`] implementation that breaks its contract.
#[track_caller]
pub fn encode_varule_to_box<E, V>(value: &E) -> Box<V>
where
    E: EncodeAsVarULE<V> + ?Sized,
    V: VarULE + ?Sized,
{
    match try_encode_varule_to_box(value) {
        Ok(boxed) => boxed,
        Err(error) => error.panic_for("corvel::ule::try_encode_varule_to_box"),
    }
}

/// Encodes `value` into a new box of `V`, or returns the error that makes
/// [`encode_varule_to_box`] panic: an index format inside the encoding that cannot hold
/// the values. Use it for values built from untrusted input.
pub fn try_encode_varule_to_box<E, V>(value: &E) -> Result<Box<V>, CapacityError>
where
    E: EncodeAsVarULE<V> + ?Sized,
    V: VarULE + ?Sized,
{
    let len = value.try_encode_var_ule_len()?;
    let mut bytes: Box<[u8]> = vec![0u8; len].into_boxed_slice();
    value.encode_var_ule_write(&mut bytes);
    debug_assert_eq!(V::validate_bytes(&bytes), Ok(()));
    // SAFETY: the bytes were written by an encoder of `V` into a buffer of the length it
    // asked for (`try_encode_var_ule_len` returns what `encode_var_ule_len` does, or an
    // error), so by the contract of `EncodeAsVarULE` they pass `V::validate_bytes`.
    Ok(unsafe { box_from_bytes_unchecked(bytes) })
}

// SAFETY: the encoding is the value's own bytes, which are a valid `V` (`VarULE` rule 3).
unsafe impl<V: VarULE + ?Sized> EncodeAsVarULE<V> for V {
    #[inline]
    fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
        cb(&[self.as_bytes()])
    }

    #[inline]
    fn encode_var_ule_len(&self) -> usize {
        self.as_bytes().len()
    }

    #[inline]
    fn encode_var_ule_write(&self, dst: &mut [u8]) {
        dst.copy_from_slice(self.as_bytes());
    }
}

/// Forwards the three methods to the `V` that `$self` derefs to.
macro_rules! encode_through_deref {
    ($v:ty) => {
        #[inline]
        fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
            let inner: &$v = self;
            cb(&[inner.as_bytes()])
        }

        #[inline]
        fn encode_var_ule_len(&self) -> usize {
            let inner: &$v = self;
            inner.as_bytes().len()
        }

        #[inline]
        fn encode_var_ule_write(&self, dst: &mut [u8]) {
            let inner: &$v = self;
            dst.copy_from_slice(inner.as_bytes());
        }
    };
}

// SAFETY: the encoding is the bytes of the referenced `V`, which are a valid `V`.
unsafe impl<V: VarULE + ?Sized> EncodeAsVarULE<V> for &V {
    encode_through_deref!(V);
}

// SAFETY: the encoding is the bytes of the boxed `V`, which are a valid `V`.
unsafe impl<V: VarULE + ?Sized> EncodeAsVarULE<V> for Box<V> {
    encode_through_deref!(V);
}

// SAFETY: the encoding is the bytes of the borrowed or owned `V`, which are a valid `V`.
unsafe impl<V: VarULE + ToOwned + ?Sized> EncodeAsVarULE<V> for Cow<'_, V> {
    encode_through_deref!(V);
}

// SAFETY: the encoding is the bytes of the `str` the string holds, which is valid UTF-8.
unsafe impl EncodeAsVarULE<str> for String {
    encode_through_deref!(str);
}

// SAFETY: the encoding is the bytes of the `[T]` the vector holds, valid elements of `T`.
unsafe impl<T: ULE> EncodeAsVarULE<[T]> for Vec<T> {
    encode_through_deref!([T]);
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::ule::RawBytesULE;

    /// Encodes through the slice method only, as a user implementation may.
    struct Pieces<'a>(&'a [&'a str]);

    // SAFETY: the concatenation of UTF-8 strings is UTF-8.
    unsafe impl EncodeAsVarULE<str> for Pieces<'_> {
        fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
            let slices: Vec<&[u8]> = self.0.iter().map(|s| s.as_bytes()).collect();
            cb(&slices)
        }
    }

    #[test]
    fn every_source_encodes_its_contents() {
        let expected = "zéro";
        let boxes: [Box<str>; 6] = [
            encode_varule_to_box(expected),
            encode_varule_to_box(&expected),
            encode_varule_to_box(&String::from(expected)),
            encode_varule_to_box(&Box::<str>::from(expected)),
            encode_varule_to_box(&Cow::<str>::Borrowed(expected)),
            encode_varule_to_box(&Pieces(&["z", "", "éro"])),
        ];
        for b in &boxes {
            assert_eq!(&**b, expected);
        }
        let raw = vec![RawBytesULE([1, 2]), RawBytesULE([3, 4])];
        let boxed: Box<[RawBytesULE<2>]> = encode_varule_to_box(&raw);
        assert_eq!(&*boxed, &raw[..]);
        let boxed: Box<[u8]> = encode_varule_to_box(&Cow::<[u8]>::Owned(vec![9, 8]));
        assert_eq!(&*boxed, &[9, 8]);
    }

    #[test]
    #[should_panic]
    fn slice_writer_refuses_a_short_destination() {
        let mut dst = [0u8; 2];
        Pieces(&["abc"]).encode_var_ule_write(&mut dst);
    }
}
