//! Building a value that borrows from an unsized ULE form.

use alloc::borrow::{Cow, ToOwned};

/// A type that can be built by borrowing from a `&'a C`, without copying: `Cow<'a, str>`
/// and `&'a str` from `str`, [`Corvel<'a, T>`](crate::Corvel) from
/// [`CorvelSlice<T>`](crate::CorvelSlice), a user struct from its `make_varule` companion.
///
/// `#[make_varule(Name)]` builds each unsized field of a struct through this trait when it
/// converts a companion reference back into the struct. A field type of your own that is
/// marked `#[corvel::varule(N)]` needs an implementation `Tavlin<'a, N>`.
pub trait Tavlin<'a, C: ?Sized> {
    /// Builds the value borrowing from `other`.
    fn tavlin_borrow(other: &'a C) -> Self;
}

impl<'a, C: ?Sized> Tavlin<'a, C> for &'a C {
    #[inline]
    fn tavlin_borrow(other: &'a C) -> Self {
        other
    }
}

impl<'a, C: ToOwned + ?Sized> Tavlin<'a, C> for Cow<'a, C> {
    #[inline]
    fn tavlin_borrow(other: &'a C) -> Self {
        Cow::Borrowed(other)
    }
}
