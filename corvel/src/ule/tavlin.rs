//! Building a value that borrows from an unsized ULE form.

use alloc::borrow::{Cow, ToOwned};

/// A type that can be built by borrowing from a `&'a C`, without copying: `Cow<'a, str>`
/// and `&'a str` from `str`, [`Corvel<'a, T>`](crate::Corvel) from
/// [`CorvelSlice<T>`](crate::CorvelSlice), a user struct from its `make_varule` companion.
///
/// `#[make_varule(Name)]` builds each unsized field of a struct through this trait when it
/// converts a companion reference back into the struct. A field type of your own that is
/// marked `#[corvel::varule(N)]` needs an implementation `Tavlin<'a, N>`.
#[diagnostic::on_unimplemented(
    message = "`{Self}` cannot be built by borrowing from a `{C}`",
    label = "no borrowing conversion from `{C}`",
    note = "a `#[make_varule]` struct with a field that owns its data (`String`, `Vec`, `Box`) \
            has no borrowing conversion from its companion, and the companion's default `Ord` \
            and `#[corvel::derive(Debug)]` go through it",
    note = "add `#[corvel::skip_derive(Ord)]` and leave out `#[corvel::derive(Debug)]`, or store \
            the field as `Cow<'a, str>` or `Cow<'a, [T]>` with a lifetime `'a` on the struct"
)]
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
