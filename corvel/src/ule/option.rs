//! Optional values: the ULE form of `Option<T>`, and an optional unsized value.

use alloc::vec::Vec;
use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::marker::PhantomData;
use core::mem::{self, MaybeUninit};

use super::{AsULE, EncodeAsVarULE, Tavlin, UleError, VarULE, ULE};
use crate::vecs::order;
use crate::vecs::CapacityError;

/// The ULE form of `Option<T>`, for `U` the ULE form of `T`: what a `Corvel<Option<u32>>`
/// stores, and how an `Option<u32>`, `Option<char>` or `Option<Point>` field of a
/// `#[make_ule]` struct (or a sized field of a `#[make_varule]` struct) is held.
///
/// # Byte layout
///
/// `1 + size_of::<U>()` bytes, whether the value is there or not, so that options are
/// fixed-size values like any other: first a presence byte, 1 for `Some` and 0 for `None`,
/// then for `Some` the bytes of the value's ULE form, for `None` as many zero bytes.
/// `Some(0x0102u16)` is `[1, 2, 1]`, `None::<u16>` is `[0, 0, 0]`.
///
/// Validation accepts a presence byte of 0 or 1 only, checks the value's bytes with `U`'s
/// own validator after a 1, and accepts only zeros after a 0. Every option thus has one
/// image, so equal bytes mean equal options, and every image that validates reads back.
#[repr(C, packed)]
pub struct OptionULE<U: ULE> {
    present: u8,
    // Initialised in every value (zeros for `None`), and a valid `U` when `present` is 1:
    // the constructor writes it so, and the validator lets nothing else through.
    value: MaybeUninit<U>,
}

impl<U: ULE> OptionULE<U> {
    /// The ULE form of `value`.
    #[inline]
    pub const fn new(value: Option<U>) -> Self {
        match value {
            Some(value) => OptionULE {
                present: 1,
                value: MaybeUninit::new(value),
            },
            None => OptionULE {
                present: 0,
                value: MaybeUninit::zeroed(),
            },
        }
    }

    /// The value, if there is one.
    #[inline]
    pub fn get(self) -> Option<U> {
        if self.present == 1 {
            // SAFETY: a presence byte of 1 comes with a valid `U` (the invariant of the
            // `value` field, which `new` and the validator keep).
            Some(unsafe { self.value.assume_init() })
        } else {
            None
        }
    }

    /// Whether there is a value.
    #[inline]
    pub fn is_some(self) -> bool {
        self.present == 1
    }

    /// Whether there is no value.
    #[inline]
    pub fn is_none(self) -> bool {
        self.present != 1
    }
}

impl<U: ULE> Clone for OptionULE<U> {
    #[inline]
    fn clone(&self) -> Self {
        *self
    }
}

impl<U: ULE> Copy for OptionULE<U> {}

// SAFETY: `repr(C, packed)` of a byte and a `MaybeUninit<U>`, which has the size and
// alignment of `U`, 1 by `ULE` rule 1: alignment 1, no padding. Every value is fully
// initialised: `new` writes a `U` (which has no padding) or zeros, and the validator
// accepts exactly the images `new` writes: a whole number of `1 + size_of::<U>()` chunks,
// each a presence byte 1 followed by bytes that `U`'s validator accepts, or a 0 followed by
// zeros. It never panics (`size_of::<Self>()` is at least 1, every chunk has its first
// byte). Equality is on the bytes.
unsafe impl<U: ULE> ULE for OptionULE<U> {
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        let size = mem::size_of::<Self>();
        if bytes.len() % size != 0 {
            return Err(UleError::length::<Self>(bytes.len()));
        }
        for chunk in bytes.chunks_exact(size) {
            match chunk.split_first() {
                Some((1, value)) => U::validate_bytes(value)?,
                Some((0, value)) if value.iter().all(|&b| b == 0) => {}
                _ => return Err(UleError::parse::<Self>()),
            }
        }
        Ok(())
    }
}

/// Byte equality, which is the equality of the options: each has one image.
impl<U: ULE> PartialEq for OptionULE<U> {
    #[inline]
    fn eq(&self, other: &Self) -> bool {
        self.as_bytes() == other.as_bytes()
    }
}

impl<U: ULE> Eq for OptionULE<U> {}

/// As `Option<U>`, `None` first; where the values tie, by the bytes, so that `Equal` means
/// equal bytes even for a `U` whose ordering is looser than its equality.
impl<U: ULE + PartialOrd> PartialOrd for OptionULE<U> {
    fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
        let by_values = self.get().partial_cmp(&other.get());
        order::partial(by_values, self.as_bytes(), other.as_bytes())
    }
}

impl<U: ULE + Ord> Ord for OptionULE<U> {
    fn cmp(&self, other: &Self) -> Ordering {
        let by_values = self.get().cmp(&other.get());
        order::total(by_values, self.as_bytes(), other.as_bytes())
    }
}

impl<U: ULE> Hash for OptionULE<U> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        state.write(self.as_bytes());
    }
}

impl<U: ULE + fmt::Debug> fmt::Debug for OptionULE<U> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "OptionULE({:?})", self.get())
    }
}

impl<T: AsULE> AsULE for Option<T> {
    type ULE = OptionULE<T::ULE>;

    #[inline]
    fn to_unaligned(self) -> Self::ULE {
        OptionULE::new(self.map(T::to_unaligned))
    }

    #[inline]
    fn from_unaligned(unaligned: Self::ULE) -> Self {
        unaligned.get().map(T::from_unaligned)
    }
}

/// An optional unsized value: the VarULE form of an `Option<Cow<'a, str>>`,
/// `Option<Corvel<'a, u16>>` or `Option<String>` field of a `#[make_varule]` struct, with
/// `V` the VarULE form of what the option holds (`str`, `CorvelSlice<u16>`).
///
/// [`get`](Self::get) reads it as an `Option<&V>`. `Option<E>` encodes as an
/// `OptionVarULE<V>` for every `E` that encodes as a `V`, and an `Option<T>` borrows back
/// from it (through [`Tavlin`]) for every `T` that borrows from a `V`.
///
/// # Byte layout
///
/// `None` is the single byte 0; `Some(v)` is the byte 1 followed by the encoding of `v`.
/// `Some("ab")` as an `OptionVarULE<str>` is `[1, b'a', b'b']`, `Some("")` is `[1]`.
/// Validation accepts exactly these: a first byte of 1 followed by bytes that `V`'s
/// validator accepts, or the one byte 0. The empty slice is not a value.
///
/// Equality is the equality of the bytes; ordering, hashing, `Debug` and serde go by the
/// `Option<&V>` it holds.
#[repr(transparent)]
pub struct OptionVarULE<V: VarULE + ?Sized> {
    value: PhantomData<V>,
    bytes: [u8],
}

impl<V: VarULE + ?Sized> OptionVarULE<V> {
    /// The value, if there is one.
    #[inline]
    pub fn get(&self) -> Option<&V> {
        match self.bytes.split_first() {
            // SAFETY: a value starts with 1 only when the rest is a valid `V` (the
            // validator's rule, which the encoder follows).
            Some((1, value)) => Some(unsafe { V::from_bytes_unchecked(value) }),
            _ => None,
        }
    }

    /// Whether there is a value.
    #[inline]
    pub fn is_some(&self) -> bool {
        self.bytes.first() == Some(&1)
    }

    /// Whether there is no value.
    #[inline]
    pub fn is_none(&self) -> bool {
        !self.is_some()
    }
}

// SAFETY: a transparent wrapper of `[u8]` (the other field is zero-sized): alignment 1, no
// padding, no drop glue. The validator accepts the one byte 0, or a 1 followed by bytes
// that pass `V`'s validator, which is what `get` relies on; it never panics. The reference
// keeps the address and the byte length of `bytes`. Equality is on the bytes.
unsafe impl<V: VarULE + ?Sized> VarULE for OptionVarULE<V> {
    fn validate_bytes(bytes: &[u8]) -> Result<(), UleError> {
        match bytes.split_first() {
            Some((1, value)) => V::validate_bytes(value),
            Some((0, [])) => Ok(()),
            _ => Err(UleError::parse::<Self>()),
        }
    }

    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        // SAFETY: `Self` is a transparent wrapper of `[u8]`, so the cast keeps the address
        // and the byte length; the caller guarantees that the bytes are valid.
        unsafe { &*(bytes as *const [u8] as *const Self) }
    }
}

impl<V: VarULE + ?Sized> PartialEq for OptionVarULE<V> {
    #[inline]
    fn eq(&self, other: &Self) -> bool {
        self.bytes == other.bytes
    }
}

impl<V: VarULE + ?Sized> Eq for OptionVarULE<V> {}

/// As `Option<&V>`, `None` first; where the values tie, by the bytes, so that
/// `Some(Equal)` means equal bytes.
impl<V: VarULE + ?Sized + PartialOrd> PartialOrd for OptionVarULE<V> {
    fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
        let by_values = self.get().partial_cmp(&other.get());
        order::partial(by_values, &self.bytes, &other.bytes)
    }
}

impl<V: VarULE + ?Sized + Ord> Ord for OptionVarULE<V> {
    fn cmp(&self, other: &Self) -> Ordering {
        let by_values = self.get().cmp(&other.get());
        order::total(by_values, &self.bytes, &other.bytes)
    }
}

impl<V: VarULE + ?Sized + Hash> Hash for OptionVarULE<V> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        self.get().hash(state);
    }
}

impl<V: VarULE + ?Sized + fmt::Debug> fmt::Debug for OptionVarULE<V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        fmt::Debug::fmt(&self.get(), f)
    }
}

impl<V: VarULE + ?Sized> alloc::borrow::ToOwned for OptionVarULE<V> {
    type Owned = alloc::boxed::Box<Self>;
    fn to_owned(&self) -> Self::Owned {
        self.to_boxed()
    }
}

// SAFETY: `None` writes the one byte 0 and has length 1; `Some(e)` writes 1 and then `e`'s
// encoding, a valid `V` by the contract of `E`, and has length one more than `e`'s (checked,
// so that a length of zero-sized values that overflows is never taken modulo `usize`). Both
// are what the validator of `OptionVarULE<V>` accepts; the three methods agree, and the
// length is `try_encode_var_ule_len`'s, which returns it or `E`'s own error.
unsafe impl<V: VarULE + ?Sized, E: EncodeAsVarULE<V>> EncodeAsVarULE<OptionVarULE<V>>
    for Option<E>
{
    fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
        match self {
            None => cb(&[&[0]]),
            Some(value) => value.encode_var_ule_as_slices(|slices| {
                let mut all: Vec<&[u8]> = Vec::with_capacity(slices.len() + 1);
                all.push(&[1]);
                all.extend_from_slice(slices);
                cb(&all)
            }),
        }
    }

    #[inline]
    #[track_caller]
    fn encode_var_ule_len(&self) -> usize {
        match self.try_encode_var_ule_len() {
            Ok(len) => len,
            Err(error) => error.panic(),
        }
    }

    fn encode_var_ule_write(&self, dst: &mut [u8]) {
        match (self, dst.split_first_mut()) {
            (None, Some((first, []))) => *first = 0,
            (Some(value), Some((first, rest))) => {
                *first = 1;
                value.encode_var_ule_write(rest);
            }
            _ => panic!("corvel: destination length does not match the encoded length"),
        }
    }

    fn try_encode_var_ule_len(&self) -> Result<usize, CapacityError> {
        match self {
            None => Ok(1),
            Some(value) => value
                .try_encode_var_ule_len()?
                .checked_add(1)
                .ok_or_else(|| CapacityError::overflow("encoded length")),
        }
    }
}

impl<'a, V: VarULE + ?Sized, T: Tavlin<'a, V>> Tavlin<'a, OptionVarULE<V>> for Option<T> {
    #[inline]
    fn tavlin_borrow(other: &'a OptionVarULE<V>) -> Self {
        other.get().map(T::tavlin_borrow)
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::ule::{encode_varule_to_box, CharULE, RawBytesULE};
    use alloc::borrow::Cow;
    use alloc::boxed::Box;
    use alloc::string::String;

    #[test]
    fn sized_options_have_the_documented_images() {
        let some = Some(0x0102u16).to_unaligned();
        assert_eq!(some.as_bytes(), &[1, 2, 1]);
        assert_eq!(None::<u16>.to_unaligned().as_bytes(), &[0, 0, 0]);
        assert_eq!(Option::<u16>::from_unaligned(some), Some(0x0102));
        assert_eq!(mem::size_of::<OptionULE<CharULE>>(), 4);
        assert_eq!(mem::align_of::<OptionULE<RawBytesULE<8>>>(), 1);
        // A zero-sized value still has its presence byte.
        assert_eq!(Some([0u8; 0]).to_unaligned().as_bytes(), &[1]);
    }

    #[test]
    fn sized_validation_checks_the_flag_the_value_and_the_padding_of_none() {
        type Opt = OptionULE<bool>;
        assert!(Opt::parse_bytes(&[0, 0, 1, 0, 1, 1]).is_ok());
        let bad: [&[u8]; 4] = [&[2, 0], &[0, 1], &[1, 2], &[1, 1, 0]];
        let errors = [
            UleError::parse::<Opt>(),
            UleError::parse::<Opt>(),
            UleError::parse::<bool>(),
            UleError::length::<Opt>(3),
        ];
        for (bytes, error) in bad.into_iter().zip(errors) {
            assert_eq!(Opt::parse_bytes(bytes), Err(error), "{bytes:?}");
        }
    }

    #[test]
    fn sized_options_compare_as_options() {
        let mut v = [Some('b'), None, Some('a')].map(AsULE::to_unaligned);
        v.sort();
        assert_eq!(
            v.map(Option::<char>::from_unaligned),
            [None, Some('a'), Some('b')]
        );
        assert_eq!(
            alloc::format!("{:?}", v[1]),
            "OptionULE(Some(CharULE('a')))"
        );
    }

    #[test]
    fn unsized_options_encode_validate_and_borrow_back() {
        let some: Box<OptionVarULE<str>> = encode_varule_to_box(&Some(String::from("ab")));
        assert_eq!(some.as_bytes(), b"\x01ab");
        assert_eq!(some.get(), Some("ab"));
        let none: Box<OptionVarULE<str>> = encode_varule_to_box(&None::<&str>);
        assert_eq!((none.as_bytes(), none.get()), (&[0u8][..], None));
        assert!(none < some && none.is_none() && some.is_some());
        let back: Option<Cow<'_, str>> = Tavlin::tavlin_borrow(&*some);
        assert_eq!(back.as_deref(), Some("ab"));
        assert_eq!(alloc::format!("{some:?} {none:?}"), r#"Some("ab") None"#);
        for bad in [&[][..], &[0, 0], &[2], &[1, 0xff]] {
            assert!(OptionVarULE::<str>::parse_bytes(bad).is_err(), "{bad:?}");
        }
        assert_eq!(
            OptionVarULE::<str>::parse_bytes(&[1]).map(OptionVarULE::get),
            Ok(Some(""))
        );
    }

    /// An encoder whose length is the largest there is, as zero-sized values can claim.
    struct Longest;

    // SAFETY: never written: every length query ends in the overflow error or its panic.
    unsafe impl EncodeAsVarULE<[u8]> for Longest {
        fn encode_var_ule_as_slices<R>(&self, _: impl FnOnce(&[&[u8]]) -> R) -> R {
            unreachable!("only the length is asked for")
        }
        fn encode_var_ule_len(&self) -> usize {
            usize::MAX
        }
    }

    #[test]
    fn lengths_that_overflow_are_an_error() {
        assert_eq!(
            EncodeAsVarULE::<OptionVarULE<[u8]>>::try_encode_var_ule_len(&Some(Longest)),
            Err(CapacityError::overflow("encoded length"))
        );
    }

    #[test]
    #[should_panic(expected = "encoded length overflows usize")]
    fn lengths_that_overflow_panic_rather_than_wrap() {
        EncodeAsVarULE::<OptionVarULE<[u8]>>::encode_var_ule_len(&Some(Longest));
    }
}
