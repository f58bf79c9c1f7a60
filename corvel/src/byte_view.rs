//! The cast from bytes to the unsized types that view them in place, written once.

/// Writes, inside the `impl` of a byte view, `new_empty` (the view of no bytes, documented by
/// `empty`) and `from_bytes_unchecked_const` (bytes reinterpreted as `Self` without a check;
/// `valid` names, for its safety contract, the validation they must pass).
///
/// A byte view is a `#[repr(transparent)]` struct whose fields are `PhantomData`s and, last,
/// `entire_slice: [u8]`, and whose validation accepts the empty byte slice: the two facts the
/// `unsafe` blocks below rely on. Invoke it only in the impl block under such a struct.
macro_rules! byte_view_constructors {
    (empty: $empty:literal, valid: $valid:literal) => {
        #[doc = $empty]
        #[inline]
        pub const fn new_empty() -> &'static Self {
            // SAFETY: a byte view's validation accepts the empty byte slice.
            unsafe { Self::from_bytes_unchecked_const(&[]) }
        }

        /// Reinterprets `bytes` as `Self`, without validation.
        ///
        /// # Safety
        ///
        #[doc = concat!("`bytes` must pass ", $valid, ".")]
        #[inline]
        const unsafe fn from_bytes_unchecked_const(bytes: &[u8]) -> &Self {
            // SAFETY: a byte view is a transparent wrapper of `[u8]` (its other fields are
            // zero-sized with alignment 1), so the cast keeps the address and the byte
            // length as its metadata; the caller guarantees the contents.
            unsafe { &*(bytes as *const [u8] as *const Self) }
        }
    };
}
