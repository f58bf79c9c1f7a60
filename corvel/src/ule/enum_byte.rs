//! The byte inside the unaligned form of a `#[repr(u8)]` enum.

use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::marker::PhantomData;

/// One byte that holds a discriminant of the enum `E`: the field of the ULE type that
/// `#[make_ule]` writes for a `#[repr(u8)]` enum.
///
/// Code that can name the ULE type's field, such as the module that declares the enum,
/// still cannot make an `EnumByte<E>` from an arbitrary byte without `unsafe`: a value only
/// comes from [`new_unchecked`](Self::new_unchecked), whose caller promises that the byte is a
/// discriminant of `E`, or from copying another `EnumByte<E>`. Converting the ULE type back to
/// the enum can therefore reinterpret the byte.
///
/// Comparison, ordering and hashing are those of the byte, so enum companions order by
/// discriminant.
#[repr(transparent)]
pub struct EnumByte<E> {
    byte: u8,
    enum_type: PhantomData<fn() -> E>,
}

impl<E> EnumByte<E> {
    /// Wraps `byte` without checking it.
    ///
    /// # Safety
    ///
    /// `byte` must be the discriminant of a variant of `E`, where `E` is a `#[repr(u8)]` enum
    /// without fields: code that converts the value back to `E` reinterprets the byte.
    #[inline]
    pub const unsafe fn new_unchecked(byte: u8) -> Self {
        Self {
            byte,
            enum_type: PhantomData,
        }
    }

    /// The byte: a discriminant of `E`.
    #[inline]
    pub const fn get(self) -> u8 {
        self.byte
    }
}

impl<E> Clone for EnumByte<E> {
    #[inline]
    fn clone(&self) -> Self {
        *self
    }
}

impl<E> Copy for EnumByte<E> {}

impl<E> PartialEq for EnumByte<E> {
    #[inline]
    fn eq(&self, other: &Self) -> bool {
        self.byte == other.byte
    }
}

impl<E> Eq for EnumByte<E> {}

impl<E> PartialOrd for EnumByte<E> {
    #[inline]
    fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
        Some(self.cmp(other))
    }
}

impl<E> Ord for EnumByte<E> {
    #[inline]
    fn cmp(&self, other: &Self) -> Ordering {
        self.byte.cmp(&other.byte)
    }
}

impl<E> Hash for EnumByte<E> {
    #[inline]
    fn hash<H: Hasher>(&self, state: &mut H) {
        self.byte.hash(state);
    }
}

impl<E> fmt::Debug for EnumByte<E> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_tuple("EnumByte").field(&self.byte).finish()
    }
}
