//! Zero-copy vectors of unaligned, validated little-endian data.
//!
//! `corvel` stores values as plain bytes with alignment 1 and hands them out by
//! reinterpreting byte slices that have been validated once. A buffer read from disk or
//! from the network can thus be used in place, without copying it into aligned memory.
//!
//! The building blocks live in [`ule`]:
//!
//! - [`ULE`](ule::ULE): a fixed-size type whose every value is a fixed number of bytes
//!   with alignment 1 (`u8`, [`RawBytesULE<N>`](ule::RawBytesULE), [`CharULE`](ule::CharULE),
//!   arrays of them, and user structs with `#[derive(ULE)]`).
//! - [`AsULE`](ule::AsULE): a plain Rust value that has such a byte form (`u32`, `char`, ...).
//! - [`VarULE`](ule::VarULE): an unsized type built from a validated byte slice (`str`,
//!   `[T]`, [`CorvelSlice`], [`VarCorvelSlice`], [`MultiFieldsULE`](ule::MultiFieldsULE)).
//! - Optional values: `Option<T>` has the ULE form [`OptionULE`](ule::OptionULE) (a
//!   presence byte, then the value, or zeros for `None`), and
//!   [`OptionVarULE<V>`](ule::OptionVarULE) holds an optional unsized value.
//! - [`EncodeAsVarULE`](ule::EncodeAsVarULE): a value that can be written as the bytes of a
//!   [`VarULE`](ule::VarULE) type.
//!
//! The containers at the crate root are built on them:
//!
//! - [`Corvel<T>`](Corvel) and its slice [`CorvelSlice<T>`](CorvelSlice): a vector of
//!   fixed-size values stored as `T::ULE`, borrowed or owned.
//! - [`VarCorvel<T>`](VarCorvel) and its slice [`VarCorvelSlice<T>`](VarCorvelSlice): a
//!   vector of variable-size values (strings, slices, ...) behind an index, with `O(1)`
//!   access to each element.
//! - [`VarCorvelCow<V>`](VarCorvelCow): one variable-size value, borrowed or boxed.
//!
//! ```
//! use corvel::{Corvel, VarCorvel};
//!
//! let numbers: Corvel<u32> = Corvel::from(&[1u32, 2, 3][..]);
//! let bytes = numbers.as_bytes();
//! assert_eq!(bytes, &[1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0]);
//! let borrowed: Corvel<u32> = Corvel::parse_bytes(bytes).unwrap();
//! assert_eq!(borrowed.get(2), Some(3));
//!
//! let names: VarCorvel<str> = VarCorvel::from(&["ab", "", "cde"][..]);
//! let again: VarCorvel<str> = VarCorvel::parse_bytes(names.as_bytes()).unwrap();
//! assert_eq!(again.get(2), Some("cde"));
//! ```
//!
//! With the default feature `derive`, the macros `#[derive(ULE)]`, `#[derive(VarULE)]`,
//! `#[make_ule(Name)]` and `#[make_varule(Name)]` are re-exported; the feature `serde`
//! adds `Serialize` and `Deserialize` for the containers.
//!
//! To see what a macro writes for your types, run `corvel-expand` over the file: it runs the
//! macros without the compiler and prints their output, readable or as tokens, with the
//! errors they report (`cargo install --path tools/corvel-expand` in a checkout of this
//! repository, then `corvel-expand src/lib.rs`, or `corvel-expand --item Person src/lib.rs`
//! for one item).
//!
//! # Untrusted input
//!
//! Parsing (`parse_bytes` of every type) and deserialization never panic: bytes that are
//! not a valid image are an [`UleError`](ule::UleError), values that do not fit a vector's
//! index format a [`CapacityError`](vecs::CapacityError), both reported by a deserializer
//! as its own error. Building a vector from values checks the same limits: the `From`
//! impls panic when the values do not fit, the `try_` constructors
//! ([`VarCorvel::try_from_elements`], [`VarCorvelCow::try_from_encodeable`]) return the
//! error. The default index format, [`Index16`](vecs::Index16), holds at most 65 535
//! elements and 65 535 bytes of data (64 KiB less one byte), also in the tail of a
//! `make_varule` companion with several unsized fields; [`Index32`](vecs::Index32) holds
//! more.
//!
//! # Comparisons
//!
//! Equality of every [`VarULE`](ule::VarULE) value is equality of its bytes, as the trait
//! asks: for [`CorvelSlice`] of floats this differs from the equality of the values (a NaN
//! equals itself, `0.0` differs from `-0.0`). [`Corvel`], which is not one, compares
//! its values, as a `Vec` does.
//!
//! The companion types of the attribute macros compare their bytes for equality too. A
//! `make_varule` companion and the companion of a `make_ule` struct order as the source
//! type does (they convert both sides back and compare those); the companion of a
//! `make_ule` enum orders by discriminant, which is the enum's own order only when its
//! `Ord` is the derived one.

#![no_std]
#![deny(unsafe_op_in_unsafe_fn)]
#![warn(missing_docs)]

extern crate alloc;
// Generated code names the runtime by the absolute path `::corvel`, so that no item of the
// user's scope can stand in for it; this makes that path work inside the runtime as well.
extern crate self as corvel;

#[macro_use]
mod macros;
pub mod maps;
pub mod ule;
pub mod vecs;

#[cfg(feature = "serde")]
mod serde_impls;

pub use vecs::{Corvel, CorvelSlice, VarCorvel, VarCorvelCow, VarCorvelSlice};

#[cfg(feature = "derive")]
pub use corvel_derive::{make_ule, make_varule};

/// Items that code generated by the `corvel` macros names; not meant to be used directly.
#[doc(hidden)]
pub mod __corvel_internal_reexport {
    #[cfg(feature = "serde")]
    pub use crate::serde_impls::deserialize_boxed;
    pub use crate::ule::Tavlin;
    pub use alloc::borrow;
    pub use alloc::boxed;
    #[cfg(feature = "serde")]
    pub use serde;
}
