//! The macros that write what the containers share: the cast from bytes to the unsized
//! types that view them in place, and the encodings that are another type's.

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

/// Writes the `EncodeAsVarULE` methods of a container whose encoding is its own bytes: the
/// validated or encoded image of the byte view it dereferences to, from `self.as_bytes()`.
macro_rules! encode_as_own_bytes {
    () => {
        fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
            cb(&[self.as_bytes()])
        }

        fn encode_var_ule_len(&self) -> usize {
            self.as_bytes().len()
        }

        fn encode_var_ule_write(&self, dst: &mut [u8]) {
            dst.copy_from_slice(self.as_bytes());
        }
    };
}

/// Writes the `EncodeAsVarULE<$target>` methods of a type that dereferences to `$inner`, each
/// calling `$inner`'s own: its encoding is that of what it dereferences to.
macro_rules! encode_as_deref_target {
    ($inner:ty => $target:ty) => {
        fn encode_var_ule_as_slices<R>(&self, cb: impl FnOnce(&[&[u8]]) -> R) -> R {
            <$inner as $crate::ule::EncodeAsVarULE<$target>>::encode_var_ule_as_slices(self, cb)
        }

        fn encode_var_ule_len(&self) -> usize {
            <$inner as $crate::ule::EncodeAsVarULE<$target>>::encode_var_ule_len(self)
        }

        fn encode_var_ule_write(&self, dst: &mut [u8]) {
            <$inner as $crate::ule::EncodeAsVarULE<$target>>::encode_var_ule_write(self, dst)
        }

        fn try_encode_var_ule_len(&self) -> Result<usize, $crate::vecs::CapacityError> {
            <$inner as $crate::ule::EncodeAsVarULE<$target>>::try_encode_var_ule_len(self)
        }
    };
}
