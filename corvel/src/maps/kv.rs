//! How a type is stored when it is a key or a value of a map.

use alloc::boxed::Box;

use crate::ule::{AsULE, ULE};
use crate::{Corvel, CorvelSlice, VarCorvel, VarCorvelSlice};

/// The storage of a type used as a map key or value: the vector that holds such values,
/// its slice form, what a lookup hands out, and the owned form.
///
/// `#[make_ule(Name)]` implements it for the sized type (stored in a
/// [`Corvel`]), `#[make_varule(Name)]` for the unsized companion (stored in a
/// [`VarCorvel`]). It is implemented here for the primitive types, arrays, `str` and
/// slices of ULE types.
///
/// [`CorvelMap`](super::CorvelMap) reads [`Slice`](Self::Slice) to tell a fixed-size type
/// from a variable-size one, and hands out [`GetType`](Self::GetType) references; see
/// [`MapValue`](super::MapValue).
pub trait CorvelMapKV<'a> {
    /// The vector that stores values of this type, such as `Corvel<'a, u32>`.
    type Container;
    /// The unsized slice form of [`Container`](Self::Container), such as
    /// `CorvelSlice<u32>`.
    type Slice: ?Sized;
    /// What a lookup hands out by reference, such as `<u32 as AsULE>::ULE` or `str`.
    type GetType: ?Sized;
    /// The owned form of a value, such as `u32` or `Box<str>`.
    type OwnedType;
}

macro_rules! sized_map_kv {
    ($($ty:ty),*) => {$(
        impl<'a> CorvelMapKV<'a> for $ty {
            type Container = Corvel<'a, $ty>;
            type Slice = CorvelSlice<$ty>;
            type GetType = <$ty as AsULE>::ULE;
            type OwnedType = $ty;
        }
    )*};
}

sized_map_kv!(u8, u16, u32, u64, u128, i8, i16, i32, i64, i128, bool, char, f32, f64);

impl<'a, T: AsULE, const N: usize> CorvelMapKV<'a> for [T; N] {
    type Container = Corvel<'a, [T; N]>;
    type Slice = CorvelSlice<[T; N]>;
    type GetType = [T::ULE; N];
    type OwnedType = [T; N];
}

impl<'a> CorvelMapKV<'a> for str {
    type Container = VarCorvel<'a, str>;
    type Slice = VarCorvelSlice<str>;
    type GetType = str;
    type OwnedType = Box<str>;
}

impl<'a, T: ULE> CorvelMapKV<'a> for [T] {
    type Container = VarCorvel<'a, [T]>;
    type Slice = VarCorvelSlice<[T]>;
    type GetType = [T];
    type OwnedType = Box<[T]>;
}
