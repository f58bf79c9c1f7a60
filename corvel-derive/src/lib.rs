//! Derive and attribute macros for the `corvel` zero-copy containers.
//!
//! Each macro hands its tokens to a C++ core, which checks the item and writes the code; the
//! generated code names items of the `corvel` runtime crate as `corvel::...`. Every problem
//! with the input is reported as a compile error at the offending tokens.

mod bridge;

use bridge::MacroKind;
use proc_macro::TokenStream;

/// Implements `corvel::ule::ULE` for a `#[repr(C, packed)]` or `#[repr(transparent)]` struct
/// without generic parameters whose fields are all fixed-size unaligned types themselves.
///
/// The generated `unsafe impl` validates a byte slice as a sequence of values: its length must
/// be a multiple of the struct's size, and each value's bytes are checked field by field with
/// the fields' own validators. The item itself is left unchanged.
#[proc_macro_derive(ULE)]
pub fn ule_derive(item: TokenStream) -> TokenStream {
    bridge::expand(MacroKind::UleDerive, TokenStream::new(), item)
}

/// Implements `corvel::ule::VarULE` for a `#[repr(C, packed)]` or `#[repr(transparent)]`
/// struct without generic parameters whose fields are fixed-size unaligned types except the
/// last, which is unsized.
///
/// The generated `unsafe impl` validates a byte slice (the fixed-size prefix field by field,
/// then the tail with its own `VarULE` validator) and builds a reference to the struct from
/// bytes without checking them. The item itself is left unchanged.
#[proc_macro_derive(VarULE)]
pub fn varule_derive(item: TokenStream) -> TokenStream {
    bridge::expand(MacroKind::VarUleDerive, TokenStream::new(), item)
}

/// `#[make_ule(Name)]` on a sized struct or a `#[repr(u8)]` enum with byte discriminants
/// writes `Name`, its fixed-size unaligned companion type.
///
/// The item is re-emitted without its `#[corvel::...]` helper attributes, followed by `Name`
/// with its `ULE` impl, the `AsULE` conversion between the two types and, as the helper
/// attributes request, ordering, hashing, debugging and map-key impls.
#[proc_macro_attribute]
pub fn make_ule(argument: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(MacroKind::MakeUle, argument, item)
}

/// `#[make_varule(Name)]` on a struct with unsized fields (strings, slices, vectors,
/// copy-on-write, boxed or borrowed data) writes `Name`, its unsized companion type: the
/// sized fields first in unaligned form, then one unsized tail.
///
/// The item is re-emitted without its `#[corvel::...]` helper attributes, followed by `Name`
/// with its `VarULE` impl, the `EncodeAsVarULE` encoder from the struct, the borrowing
/// conversions back (`Tavlin` and `From`), and equality, ordering, debugging, owned-form,
/// map-key, serialization and hashing impls, some by default and some on request.
#[proc_macro_attribute]
pub fn make_varule(argument: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(MacroKind::MakeVarUle, argument, item)
}
