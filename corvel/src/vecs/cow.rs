//! One variable-size value, borrowed or boxed.

use alloc::boxed::Box;
use core::borrow::Borrow;
use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::ops::Deref;

use super::CapacityError;
use crate::ule::{try_encode_varule_to_box, EncodeAsVarULE, Tavlin, VarULE, ULE};

enum CowInner<'a, V: ?Sized> {
    Borrowed(&'a V),
    Owned(Box<V>),
}

/// A value of the [`VarULE`] type `V`, either borrowed or boxed: the copy-on-write form
/// that a struct uses for an unsized field that usually borrows from validated bytes but
/// may own its data. It dereferences to `V`.
///
/// Comparison, ordering, hashing and formatting go to `V`.
pub struct VarCorvelCow<'a, V: VarULE + ?Sized> {
    inner: CowInner<'a, V>,
}

impl<'a, V: VarULE + ?Sized> VarCorvelCow<'a, V> {
    /// Borrows `value`.
    #[inline]
    pub const fn new_borrowed(value: &'a V) -> Self {
        VarCorvelCow {
            inner: CowInner::Borrowed(value),
        }
    }

    /// Takes ownership of `value`.
    #[inline]
    pub fn new_owned(value: Box<V>) -> Self {
        VarCorvelCow {
            inner: CowInner::Owned(value),
        }
    }

    /// Encodes `value` into a new box. Panics when an index format inside the encoding
    /// cannot hold the values (more than 65 535 bytes of data behind the default
    /// [`Index16`](super::Index16), for instance); see
    /// [`try_from_encodeable`](Self::try_from_encodeable).
    #[track_caller]
    pub fn from_encodeable<E: EncodeAsVarULE<V> + ?Sized>(value: &E) -> Self {
        match try_encode_varule_to_box(value) {
            Ok(boxed) => Self::new_owned(boxed),
            Err(error) => error.panic_for("VarCorvelCow::try_from_encodeable"),
        }
    }

    /// Encodes `value` into a new box, or returns why an index format inside the encoding
    /// cannot hold the values. The constructor for values that come from untrusted input.
    pub fn try_from_encodeable<E: EncodeAsVarULE<V> + ?Sized>(
        value: &E,
    ) -> Result<Self, CapacityError> {
        try_encode_varule_to_box(value).map(Self::new_owned)
    }

    /// Validates `bytes` as a `V` and borrows them, without copying.
    #[inline]
    pub fn parse_bytes(bytes: &'a [u8]) -> Result<Self, crate::ule::UleError> {
        V::parse_bytes(bytes).map(Self::new_borrowed)
    }

    /// Whether the value is boxed.
    #[inline]
    pub fn is_owned(&self) -> bool {
        matches!(self.inner, CowInner::Owned(_))
    }

    /// The value, owning its data (copied if it was borrowed).
    pub fn into_owned(self) -> VarCorvelCow<'static, V> {
        VarCorvelCow::new_owned(self.into_box())
    }

    /// The value as a box (copied if it was borrowed).
    pub fn into_box(self) -> Box<V> {
        match self.inner {
            CowInner::Borrowed(value) => value.to_boxed(),
            CowInner::Owned(value) => value,
        }
    }
}

impl<V: VarULE + ?Sized> Deref for VarCorvelCow<'_, V> {
    type Target = V;
    #[inline]
    fn deref(&self) -> &V {
        match &self.inner {
            CowInner::Borrowed(value) => value,
            CowInner::Owned(value) => value,
        }
    }
}

impl<V: VarULE + ?Sized> AsRef<V> for VarCorvelCow<'_, V> {
    fn as_ref(&self) -> &V {
        self
    }
}

impl<V: VarULE + ?Sized> Borrow<V> for VarCorvelCow<'_, V> {
    fn borrow(&self) -> &V {
        self
    }
}

impl<V: VarULE + ?Sized> Clone for VarCorvelCow<'_, V> {
    fn clone(&self) -> Self {
        match &self.inner {
            CowInner::Borrowed(value) => Self::new_borrowed(value),
            CowInner::Owned(value) => Self::new_owned(value.to_boxed()),
        }
    }
}

impl<V: VarULE + ?Sized + fmt::Debug> fmt::Debug for VarCorvelCow<'_, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        fmt::Debug::fmt(&**self, f)
    }
}

impl<V: VarULE + ?Sized + fmt::Display> fmt::Display for VarCorvelCow<'_, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        fmt::Display::fmt(&**self, f)
    }
}

impl<'b, V: VarULE + ?Sized + PartialEq> PartialEq<VarCorvelCow<'b, V>> for VarCorvelCow<'_, V> {
    fn eq(&self, other: &VarCorvelCow<'b, V>) -> bool {
        **self == **other
    }
}

impl<V: VarULE + ?Sized + Eq> Eq for VarCorvelCow<'_, V> {}

impl<'b, V: VarULE + ?Sized + PartialOrd> PartialOrd<VarCorvelCow<'b, V>> for VarCorvelCow<'_, V> {
    fn partial_cmp(&self, other: &VarCorvelCow<'b, V>) -> Option<Ordering> {
        (**self).partial_cmp(&**other)
    }
}

impl<V: VarULE + ?Sized + Ord> Ord for VarCorvelCow<'_, V> {
    fn cmp(&self, other: &Self) -> Ordering {
        (**self).cmp(&**other)
    }
}

impl<V: VarULE + ?Sized + Hash> Hash for VarCorvelCow<'_, V> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        (**self).hash(state);
    }
}

impl Default for VarCorvelCow<'_, str> {
    fn default() -> Self {
        Self::new_borrowed("")
    }
}

impl<T: ULE> Default for VarCorvelCow<'_, [T]> {
    fn default() -> Self {
        Self::new_borrowed(&[])
    }
}

impl<'a, V: VarULE + ?Sized> From<&'a V> for VarCorvelCow<'a, V> {
    fn from(value: &'a V) -> Self {
        Self::new_borrowed(value)
    }
}

impl<V: VarULE + ?Sized> From<Box<V>> for VarCorvelCow<'_, V> {
    fn from(value: Box<V>) -> Self {
        Self::new_owned(value)
    }
}

impl<'a, V: VarULE + ?Sized> Tavlin<'a, V> for VarCorvelCow<'a, V> {
    #[inline]
    fn tavlin_borrow(other: &'a V) -> Self {
        Self::new_borrowed(other)
    }
}

// SAFETY: the encoding is the bytes of the `V` the value dereferences to.
unsafe impl<V: VarULE + ?Sized> EncodeAsVarULE<V> for VarCorvelCow<'_, V> {
    fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
        cb(&[(**self).as_bytes()])
    }

    fn encode_var_ule_len(&self) -> usize {
        (**self).as_bytes().len()
    }

    fn encode_var_ule_write(&self, dst: &mut [u8]) {
        dst.copy_from_slice((**self).as_bytes());
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use alloc::string::String;

    #[test]
    fn borrowed_and_owned_agree() {
        let borrowed: VarCorvelCow<str> = VarCorvelCow::new_borrowed("héllo");
        let owned: VarCorvelCow<str> = VarCorvelCow::from_encodeable(&String::from("héllo"));
        assert!(!borrowed.is_owned() && owned.is_owned());
        assert_eq!(borrowed, owned);
        assert_eq!(&*owned.clone(), "héllo");
        assert_eq!(alloc::format!("{owned:?} {owned}"), r#""héllo" héllo"#);
        assert_eq!(&*borrowed.into_owned().into_box(), "héllo");
        assert!(VarCorvelCow::<str>::default() < VarCorvelCow::new_borrowed("a"));
        assert!(VarCorvelCow::<[u8]>::parse_bytes(&[1, 2]).is_ok());
        assert!(VarCorvelCow::<str>::parse_bytes(&[0xff]).is_err());
    }
}
