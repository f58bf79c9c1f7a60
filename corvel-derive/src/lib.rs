//! Derive and attribute macros for the `corvel` zero-copy containers.
//!
//! `corvel` stores values as unaligned bytes and hands them out by reinterpreting byte slices
//! it has validated once. These macros make your own types storable there: they check the
//! shape of a struct or enum and write the `unsafe` trait impls, the companion types and the
//! conversions that make the reinterpretation sound. Use them through `corvel`, which
//! re-exports them (this crate is its `derive` feature):
//!
//! | macro | use it as | on | writes |
//! |---|---|---|---|
//! | [`ULE`](macro@ULE) | `#[derive(corvel::ule::ULE)]` | a packed or transparent struct of fixed-size unaligned fields | `unsafe impl ULE` |
//! | [`VarULE`](macro@VarULE) | `#[derive(corvel::ule::VarULE)]` | the same, with an unsized last field | `unsafe impl VarULE` |
//! | [`make_ule`](macro@make_ule) | `#[corvel::make_ule(NameULE)]` | a sized struct, or a `#[repr(u8)]` enum of dataless variants | `NameULE`, its fixed-size unaligned companion, and the conversions |
//! | [`make_varule`](macro@make_varule) | `#[corvel::make_varule(NameULE)]` | a struct with unsized fields (`Cow`, `String`, `Vec`, `Box`, references, corvel vectors) | `NameULE`, its unsized companion, the encoder and the conversion back |
//!
//! # Helper attributes
//!
//! The attribute macros read options from helper attributes in the `corvel` namespace,
//! written next to them; the derives read none. The macros remove them from the item they
//! print back, so the compiler never sees them.
//!
//! | attribute | `make_ule` | `make_varule` | effect |
//! |---|---|---|---|
//! | `#[corvel::derive(Debug)]` | yes | yes | `Debug` for the companion, printing the value it holds as the source type prints it |
//! | `#[corvel::derive(Hash)]` | yes | yes | `Hash` for the companion, over its bytes |
//! | `#[corvel::derive(Serialize)]` | no | yes | `serde::Serialize` for the companion: the source type's form in human-readable formats, the raw bytes in the others |
//! | `#[corvel::derive(Deserialize)]` | no | yes | `serde::Deserialize` for `Box<NameULE>` and `&NameULE` (the latter from binary formats only, zero-copy); a value whose encoding does not fit its index format is a deserializer error, never a panic |
//! | `#[corvel::skip_derive(Ord)]` | yes | yes | no `PartialOrd`/`Ord` for the companion (by default a struct's companion orders as the source type, an enum's by discriminant) |
//! | `#[corvel::skip_derive(CorvelMapKV)]` | yes | yes | no `corvel::maps::CorvelMapKV` impl |
//! | `#[corvel::skip_derive(ToOwned)]` | no | yes | no `ToOwned` (to `Box<NameULE>`) for the companion |
//! | `#[corvel::skip_derive(From)]` | no | yes | no `From<&NameULE>` for the source type (the `Tavlin` impl stays) |
//! | `#[corvel::format(Index)]` | no | yes | index type of the multi-field tail (default `corvel::vecs::Index16`); at most once |
//! | `#[corvel::varule(NameULE)]`, on a field | no | yes | store the field as the VarULE type `NameULE` (a field type the macro does not know) |
//!
//! `derive(...)` and `skip_derive(...)` take comma-separated names and may be repeated; names
//! are compared exactly (`hash` is not `Hash`).
//!
//! # What the generated code needs
//!
//! The generated code names the runtime and `core` by absolute paths (`::corvel::ule::ULE`,
//! `::core::mem::size_of`, `#[derive(::core::clone::Clone)]`), so that nothing in your scope
//! (a module or import called `corvel`, a trait with a method of the same name) can change
//! what it refers to. The crate using the macros must therefore have `corvel` among its
//! crates under that name. A dependency renamed in `Cargo.toml`
//! (`zc = { package = "corvel", ... }`) needs one line at the crate root:
//!
//! ```ignore
//! extern crate zc as corvel;
//! ```
//!
//! Without it, every macro use fails with "cannot find `corvel` in the crate root ... could
//! not find `corvel` in the list of imported crates"; a `use zc as corvel;` does not help,
//! since an absolute path only looks among the crates. The generated code uses only `core`
//! and `::corvel::__corvel_internal_reexport::{borrow, boxed}` (which come from `alloc`),
//! never `std`, so it works unchanged in a `#![no_std]` crate that has
//! `extern crate alloc;`, and it contains no `unsafe` block that a lint would count as yours:
//! a crate with `#![forbid(unsafe_code)]` uses every macro.
//!
//! A field type may not say `Self`: the macros name each field type again in items that are
//! not the struct's own (the companion, its impls, the encoder), where `Self` is another type.
//! Write the type's name instead.
//! What each macro asks of your type is listed in its own documentation; the compiler reports
//! what is missing at your type, as for any missing trait impl.
//!
//! # Seeing what a macro writes
//!
//! `corvel-expand` runs the macros over a Rust file without the compiler and prints what they
//! return, readable (through `rustfmt` when it is installed) or as tokens, and the errors they
//! report with the line they point at. Install it from a checkout of this repository with
//! `cargo install --path tools/corvel-expand`, then run `corvel-expand src/lib.rs` for every
//! annotated item of a file, or `corvel-expand --item Person src/lib.rs` for one;
//! `corvel-expand --help` lists the rest.
//!
//! # Building
//!
//! The macros' logic is a C++20 core under `core/`, compiled by this crate's build script
//! with the compiler named by `$CXX` (or `HOST_CXX`, `CXX_<target>`), else `c++`: g++ 12 or
//! clang++ 14 and newer.

mod bridge;

// The README's quickstart runs as a doctest of this crate, where the runtime is at hand.
#[cfg(doctest)]
#[doc = include_str!("../../README.md")]
struct ReadmeQuickstart;

use bridge::MacroKind;
use proc_macro::TokenStream;

/// Implements `corvel::ule::ULE` for a packed struct of fixed-size unaligned fields.
///
/// Used as `#[derive(corvel::ule::ULE)]`. The struct must be `#[repr(C, packed)]` or
/// `#[repr(transparent)]` (so that its layout has no padding), have no generic parameters
/// (a `where` clause alone is fine) and at least one field. The item itself is left
/// unchanged.
///
/// # What it generates
///
/// `unsafe impl corvel::ule::ULE for Name` with one method, `validate_bytes`: a byte slice
/// is valid when its length is a whole multiple of `size_of::<Name>()` (else
/// `UleError::length`) and, for every value in it, each field's bytes pass that field's own
/// `ULE::validate_bytes`, whose error is returned unchanged. The provided methods of `ULE`
/// (`parse_bytes`, `slice_as_bytes`, ...) then work for the struct.
///
/// # What you add
///
/// - `Clone` and `Copy` on the struct (`ULE` requires them).
/// - A `ULE` type for every field: `u8`, `i8`, `bool`, arrays of ULE types,
///   `corvel::ule::RawBytesULE<N>`, `corvel::ule::CharULE`, another derived struct, or the
///   unaligned form of a plain type written `<u32 as corvel::ule::AsULE>::ULE`. A field
///   that is not is reported by the compiler at its type: "`u16` is not an unaligned type:
///   it does not implement `corvel::ule::ULE`", with a note naming the wrapper to write.
///
/// # Errors
///
/// Checked in this order; the first failure is the only error, reported at the place named.
///
/// | message | at |
/// |---|---|
/// | `derive(ULE) must be applied to a #[repr(C, packed)] or #[repr(transparent)] type` | the item |
/// | `derive(ULE) must be applied to a struct without any generics` | the generic parameters |
/// | `derive(ULE) must be applied to a struct` | the item (an enum or union) |
/// | `derive(ULE) must be applied to a non-empty struct` | the item |
/// | ``derive(ULE) does not accept `Self` in a field type: the generated code names each field type again in impls of other types, where `Self` means another type; write the type's name (`Name`) instead`` (at any depth: `[u8; Self::N]`, `<Self as Tr>::E`) | the `Self` token |
///
/// `#[repr(packed)]` or `#[repr(C)]` alone is not enough; `#[repr(C)] #[repr(packed)]`
/// counts as both. `#[repr(C, packed(1))]` is not recognised.
///
/// The generated code also checks at build time that the validator sees the struct rustc
/// builds; when it does not, the crate does not compile:
///
/// | message | at | when |
/// |---|---|---|
/// | `derive(ULE) must be applied to a struct whose size is not zero: ...` | the struct's name | every field is zero-sized (such values have no bytes to validate) |
/// | ``the derive validates this field as `[bool; 0]`, but the struct declares it as `[bool; 1]` `` | the field | a name in the field's type means something else inside the validator, which declares the constants `ZERO`, `SIZE`, `SIZE_n` and `OFFSET_n` (rename your constant, or write its value) |
/// | `derive(ULE) read other fields than the struct has: ...` | the derive | the struct was changed after the derive read it (an attribute macro below the derive, a type macro): a field was added, removed or moved |
/// | `derive(ULE) must be applied to a struct whose alignment is 1: ...` | the struct's name | an attribute macro below the derive changed the struct's repr (`align(2)` in place of `packed`) |
///
/// # Example
///
/// ```
/// use corvel::ule::{AsULE, ULE};
///
/// #[derive(corvel::ule::ULE, Clone, Copy, PartialEq, Debug)]
/// #[repr(C, packed)]
/// pub struct Entry {
///     pub id: <u32 as AsULE>::ULE,
///     pub flag: bool,
/// }
///
/// fn main() {
///     let entry = Entry { id: 7u32.to_unaligned(), flag: true };
///     let bytes = Entry::slice_as_bytes(&[entry, entry]).to_vec();
///     assert_eq!(bytes, [7, 0, 0, 0, 1, 7, 0, 0, 0, 1]);
///
///     let entries: &[Entry] = Entry::parse_bytes(&bytes).unwrap();
///     assert_eq!(u32::from_unaligned(entries[1].id), 7);
///     // Not a whole number of entries, and a `bool` byte that is neither 0 nor 1.
///     assert!(Entry::parse_bytes(&bytes[..7]).is_err());
///     assert!(Entry::parse_bytes(&[7, 0, 0, 0, 2]).is_err());
/// }
/// ```
#[proc_macro_derive(ULE)]
pub fn ule_derive(item: TokenStream) -> TokenStream {
    bridge::expand(MacroKind::UleDerive, TokenStream::new(), item)
}

/// Implements `corvel::ule::VarULE` for a packed struct whose last field is unsized.
///
/// Used as `#[derive(corvel::ule::VarULE)]`. The struct must be `#[repr(C, packed)]` or
/// `#[repr(transparent)]`, have no generic parameters and at least one field; its fields but
/// the last are fixed-size `ULE` types, and the last is an unsized `VarULE` type whose
/// references carry an element count (`str`, `[T]` of a ULE type, `corvel::CorvelSlice<T>`,
/// `corvel::VarCorvelSlice<T>`, `corvel::ule::MultiFieldsULE<N, F>`, or another derived
/// struct). The item itself is left unchanged.
///
/// # What it generates
///
/// - `const __IMPL_VarULE_FOR_Name_ULE_SIZE: usize`, the size of the fixed-size prefix, at
///   the place of the struct.
/// - `unsafe impl corvel::ule::VarULE for Name` with `validate_bytes` (a slice shorter than
///   the prefix fails with `UleError::parse`; the prefix is checked field by field, the rest
///   with the last field's own validator) and `from_bytes_unchecked`, which builds a
///   reference to the whole struct from the bytes. `as_bytes`, `parse_bytes` and `to_boxed`
///   come with the trait.
///
/// # What you add
///
/// A `ULE` type for every field but the last and a `VarULE` type for the last; the compiler
/// reports a field that is not at its type. The macro does not check that the last field's
/// references are two words (pointer and element count): a last field of another kind of
/// unsized type is not supported.
///
/// # Errors
///
/// | message | at |
/// |---|---|
/// | `derive(VarULE) must be applied to a #[repr(C, packed)] or #[repr(transparent)] type` | the item |
/// | `derive(VarULE) must be applied to a struct without any generics` | the generic parameters |
/// | `derive(VarULE) must be applied to a struct` | the item (an enum or union) |
/// | `derive(VarULE) must be applied to a non-empty struct` | the item |
/// | ``derive(VarULE) does not accept `Self` in a field type: the generated code names each field type again in impls of other types, where `Self` means another type; write the type's name (`Name`) instead`` (at any depth: `[u8; Self::N]`, `<Self as Tr>::E`) | the `Self` token |
///
/// As for `#[derive(ULE)]`, the generated code checks at build time that each field's type in
/// the validator is the one the struct declares (``the derive validates this field as ...``,
/// at the field), that each field starts where the ones before it end:
/// `derive(VarULE) read other fields than the struct has: ...`, and that the struct's alignment
/// is still 1: `derive(VarULE) must be applied to a struct whose alignment is 1: ...`.
///
/// # Example
///
/// ```
/// use corvel::ule::{AsULE, VarULE};
///
/// #[derive(corvel::ule::VarULE)]
/// #[repr(C, packed)]
/// pub struct Label {
///     pub id: <u16 as AsULE>::ULE,
///     pub text: str,
/// }
///
/// fn main() {
///     let bytes = [42, 0, b'h', b'i'];
///     let label: &Label = Label::parse_bytes(&bytes).unwrap();
///     assert_eq!(u16::from_unaligned(label.id), 42);
///     assert_eq!(&label.text, "hi");
///     assert_eq!(label.as_bytes(), &bytes);
///     // Too short for the `id`, and text that is not UTF-8.
///     assert!(Label::parse_bytes(&[42]).is_err());
///     assert!(Label::parse_bytes(&[42, 0, 0xff]).is_err());
/// }
/// ```
#[proc_macro_derive(VarULE)]
pub fn varule_derive(item: TokenStream) -> TokenStream {
    bridge::expand(MacroKind::VarUleDerive, TokenStream::new(), item)
}

/// `#[corvel::make_ule(NameULE)]` on a sized struct or a byte enum writes `NameULE`, its
/// fixed-size unaligned companion, so that the type can be stored in a `corvel::Corvel`.
///
/// The argument is the name of the type to write. The item is printed back without its
/// `#[corvel::...]` helper attributes, followed by the generated items.
///
/// # On a struct
///
/// The struct has no generic parameters and at least one field, named or not. The macro
/// writes:
///
/// - `NameULE`, a struct with the same fields in the same order, each stored as
///   `<T as corvel::ule::AsULE>::ULE` with the field's visibility, `#[repr(C, packed)]`
///   (`#[repr(transparent)]` for a single field), with `Copy, Clone, PartialEq, Eq` derived
///   and its `unsafe impl ULE` (as [`ULE`](macro@ULE) writes it);
/// - `impl AsULE for Name` (`type ULE = NameULE`), converting field by field;
/// - `PartialOrd` and `Ord` for `NameULE`, which convert both sides back and compare them
///   as `Name` does, unless `#[corvel::skip_derive(Ord)]`;
/// - `Hash` for `NameULE`, over its bytes, with `#[corvel::derive(Hash)]`;
/// - `Debug` for `NameULE`, printing the `Name` it holds, with `#[corvel::derive(Debug)]`;
/// - `impl CorvelMapKV for Name`, unless `#[corvel::skip_derive(CorvelMapKV)]`.
///
/// # On an enum
///
/// The enum is `#[repr(u8)]`, has at least one variant, and every variant has no data and
/// an explicit discriminant written as one integer literal from 0 to 255; no variant may be
/// under `#[cfg]` (or a `#[cfg_attr]` that yields one). The macro writes
/// `NameULE(corvel::ule::EnumByte<Name>)` (`#[repr(transparent)]`, one byte, with `Copy,
/// Clone, PartialEq, Eq` and, unless `#[corvel::skip_derive(Ord)]`, `Ord, PartialOrd`
/// derived: it orders by discriminant), its `unsafe impl ULE` accepting exactly the bytes that
/// are discriminants, `impl AsULE for Name`, `pub(crate) fn new_from_u8(value: u8) ->
/// Option<Name>` on the enum and a build-time check that every variant still has the
/// discriminant the macro read; then `Hash`, `Debug` and `CorvelMapKV` as for a struct.
/// `EnumByte<Name>` can only be made from a discriminant of `Name` (its constructor is
/// `unsafe`), so not even code in the enum's own module can put another byte in a `NameULE`;
/// `name_ule.0.get()` reads the byte.
///
/// # What you add
///
/// - `Copy` (and so `Clone`) on the item: `AsULE` requires it. Without it the compiler
///   reports "the trait bound `Name: Copy` is not satisfied", first at the attribute, with
///   the hint to add `#[derive(Copy)]`.
/// - `Ord` (and `PartialOrd`, `PartialEq`, `Eq`) on a struct, unless
///   `#[corvel::skip_derive(Ord)]`: the companion orders as the struct does. Without it the
///   compiler reports "the trait bound `Name: Ord` is not satisfied" at the struct's name.
/// - `Debug` on the item when you ask for `#[corvel::derive(Debug)]`.
/// - An `AsULE` impl for every field type (the integer types except `usize` and `isize`,
///   `char`, `bool`, `f32`, `f64`, arrays and `Option`s of these, and types that themselves
///   have `#[make_ule]`; `Option<T>` is stored as a presence byte and `T`'s bytes, zeros for
///   `None`, as the make_varule page describes). A `usize` or `isize` field
///   is refused at the field, with the type to use instead; another field type without one
///   is reported by the compiler, several times, as "`Inner` has no unaligned form: it does
///   not implement `corvel::ule::AsULE`".
///
/// # Options
///
/// `#[corvel::derive(Debug, Hash)]` and `#[corvel::skip_derive(Ord, CorvelMapKV)]`. The other
/// option words of `make_varule` are refused.
///
/// # Errors
///
/// The first failure is the only error. When it is about the item's generics or helper
/// attributes, or the item is a union, the item is not printed back either; the other
/// failures leave the item (and the `Debug` and `CorvelMapKV` impls asked for) in place, so
/// the compiler may follow the error with complaints about those impls (such as "the trait
/// bound `Name: AsULE` is not satisfied"), which go away with it.
///
/// | message | at |
/// |---|---|
/// | `unexpected end of input, expected identifier` | the attribute (no argument) |
/// | `` expected identifier, found keyword `struct` `` (the keyword) | the argument |
/// | `expected identifier` | the argument (a literal or punctuation) |
/// | `unexpected token` | the first token after the name |
/// | `#[make_ule] must be applied to a struct without any generics` | the generic parameters |
/// | the helper-attribute errors below | the attribute or word |
/// | `#[make_ule] must be applied to a struct` | the item (a union) |
/// | `#[make_ule] must be applied to a non-empty struct` | the item |
/// | ``#[make_ule] cannot name the companion type after the struct itself: both would be defined here; choose another name, such as `NameULE` `` | the attribute's argument; the struct is printed back, without the other impls |
/// | ``#[make_ule] fields cannot be `usize`: its size depends on the target, so it has no unaligned form; store it as `u32` or `u64` `` (also `isize`, arrays of them) | the field's type; the struct is printed back, without the other impls |
/// | ``#[make_ule] does not accept `Self` in a field type: the generated code names each field type again in impls of other types, where `Self` means another type; write the type's name (`Name`) instead`` (at any depth: `[u8; Self::N]`, `<Self as Tr>::E`) | the `Self` token; the struct is printed back, without the other impls |
/// | `#[make_ule] cannot store a string, list, box or reference in a field: ...; use #[make_varule], which stores them after the fixed-size fields` (`String`, `Vec<T>`, `Box<T>`, `Cow<..>`, `&T`, `str`, `[T]`, a corvel vector, also inside an array or an `Option`) | the field's type; the struct is printed back, without the other impls |
/// | `#[make_ule] can only be applied to #[repr(u8)] enums` | the enum |
/// | `#[make_ule] cannot be applied to empty enums` | the enum |
/// | `#[make_ule] can only be applied to enums with dataless variants` | the variant (`A()` and `A {}` count as data) |
/// | `#[make_ule] must be applied to enums with explicit discriminants` | the variant |
/// | `#[make_ule] must be applied to enums with explicit integer discriminants` | the discriminant (`1 + 1`, `(3)`, a constant, `-1`) |
/// | `#[make_ule] only supports discriminants from 0 to 255` | the variant |
/// | `#[make_ule] cannot be applied to enums with conditional variants: ...` | the `#[cfg]` or `#[cfg_attr]` of the variant |
///
/// At build time, the companion of a struct is checked as by `#[derive(ULE)]`, and an enum
/// changed by an attribute macro below `#[make_ule]` (a variant removed or renumbered) fails
/// with `#[make_ule] read other variants than the enum has: ...`. A struct field under `#[cfg]`
/// that the build leaves out is still in the companion, so the conversions name a field the
/// struct lacks and the crate does not build.
///
/// Helper-attribute errors, with `make_ule` or `make_varule` as the macro name:
///
/// | message | at |
/// |---|---|
/// | `#[corvel::derive(..)] takes in a comma separated list of identifiers` (also `skip_derive`, `format`, `varule`) | the attribute (`#[corvel::derive]`, `` #[corvel::derive = "Hash"] ``, `#[corvel::derive(Debug(x))]`) |
/// | `Can only specify a single VarCorvelFormat via #[corvel::format(..)]` | the second `format` |
/// | `Found unknown or duplicate attribute for #[make_ule]` | a `#[corvel::...]` of another name |
/// | `Found unknown derive attribute for #[make_ule]: #[corvel::derive(Display)]` | the word |
/// | `Found unknown derive attribute for #[make_ule]: #[corvel::skip_derive(ToOwned)]` | the word |
/// | `Found unknown derive attribute for #[make_ule]: #[corvel::format(corvel :: vecs :: Index32)]` | the format's argument |
/// | `#[make_ule] does not support #[corvel::derive(Serialize, Deserialize)]` | the item |
/// | `Found multiple #[corvel::varule()] on one field` | the second name (`make_varule` only) |
/// | `Found unusable #[corvel::] attrs on field, only #[corvel::varule()] supported` | the attribute (`make_varule` only) |
///
/// # Example
///
/// ```
/// use corvel::ule::AsULE;
/// use corvel::Corvel;
///
/// #[corvel::make_ule(PointULE)]
/// #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
/// #[corvel::derive(Debug)]
/// pub struct Point {
///     pub x: u32,
///     pub y: i16,
///     pub tag: char,
/// }
///
/// #[corvel::make_ule(ShapeULE)]
/// #[repr(u8)]
/// #[derive(Copy, Clone, PartialEq, Eq, Debug)]
/// pub enum Shape {
///     Circle = 0,
///     Square = 1,
///     Star = 5,
/// }
///
/// fn main() {
///     let points = [Point { x: 7, y: -2, tag: 'a' }, Point { x: 1, y: 3, tag: '€' }];
///     let stored: Corvel<Point> = Corvel::from(&points[..]);
///     // Each point is 4 + 2 + 3 bytes, without padding.
///     assert_eq!(stored.as_bytes().len(), 18);
///     let view: Corvel<Point> = Corvel::parse_bytes(stored.as_bytes()).unwrap();
///     assert_eq!(view.get(1), Some(points[1]));
///     assert!(points[1].to_unaligned() < points[0].to_unaligned());
///     assert_eq!(format!("{:?}", points[0].to_unaligned()), "Point { x: 7, y: -2, tag: 'a' }");
///
///     let shapes: Corvel<Shape> = Corvel::from(&[Shape::Star, Shape::Circle][..]);
///     assert_eq!(shapes.as_bytes(), &[5, 0]);
///     assert!(Corvel::<Shape>::parse_bytes(&[0, 2]).is_err());
///     assert_eq!(Shape::new_from_u8(1), Some(Shape::Square));
///     assert_eq!(Shape::new_from_u8(2), None);
/// }
/// ```
#[proc_macro_attribute]
pub fn make_ule(argument: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(MacroKind::MakeUle, argument, item)
}

/// `#[corvel::make_varule(NameULE)]` on a struct with unsized fields writes `NameULE`, its
/// unsized companion, so that values can be stored in a `corvel::VarCorvel` and read back in
/// place.
///
/// The argument is the name of the type to write. The struct has at most one lifetime
/// parameter, without bounds, and no type or const parameters. The item is printed back
/// without its `#[corvel::...]` helper attributes (also those on fields), followed by the
/// generated items.
///
/// # Fields
///
/// Each field whose type is one of these forms is unsized; every other field is sized and
/// is stored in its unaligned form, so its type needs an `AsULE` impl:
///
/// | field type | stored as | borrows back |
/// |---|---|---|
/// | `Cow<'a, str>`, `Cow<'a, [T]>` | `str`, `[T]` | yes |
/// | `VarCorvelCow<'a, str>`, `VarCorvelCow<'a, [T]>` | `str`, `[T]` | yes |
/// | `Corvel<'a, T>` | `corvel::CorvelSlice<T>` | yes |
/// | `VarCorvel<'a, T>` | `corvel::VarCorvelSlice<T>` | yes |
/// | `&'a str`, `&'a [T]` | `str`, `[T]` | yes |
/// | `String`, `Vec<T>` | `str`, `[T]` | no |
/// | `Box<str>`, `Box<[T]>` | `str`, `[T]` | no |
/// | `Option<X>`, for `X` any of the forms above but the last (`Option<Cow<'a, str>>`, `Option<Corvel<'a, u16>>`, `Option<String>`) | `corvel::ule::OptionVarULE<V>`, `V` what `X` is stored as | when `X` does |
/// | any path type `P`, with `#[corvel::varule(PULE)]` on the field | `PULE` | yes |
///
/// The type must be written with a single path segment as shown (`Cow<'a, str>`, not
/// `std::borrow::Cow<'a, str>`); `Corvel`, `VarCorvel`, `Cow` and `VarCorvelCow` are
/// recognised only with their lifetime, `Vec` and `Box` only without one. At least one field
/// must be unsized. In a struct with named fields the unsized fields may be anywhere; in a
/// tuple struct they must be the last ones.
///
/// # Optional fields
///
/// Options need no annotation. An `Option` of a sized type is a sized field: `Option<T>` has
/// an unaligned form for every `T` that has one (`Option<u32>`, `Option<char>`, an
/// `Option` of a `#[make_ule]` type), `corvel::ule::OptionULE<T::ULE>`: a presence byte, 1
/// for `Some` and 0 for `None`, then the value's bytes, or as many zero bytes for `None`, so
/// a `None` takes the same bytes as a `Some` and the companion keeps a fixed-size prefix.
/// An `Option` of one of the unsized forms above (one level: not `Option<Option<String>>`) is
/// an unsized field, stored as `corvel::ule::OptionVarULE<V>`: the single byte 0 for `None`,
/// the byte 1 followed by the value's encoding for `Some`. The companion's accessor for it
/// (or its tail field, when it is the only unsized field) is an `&OptionVarULE<V>`, whose
/// `get()` is an `Option<&V>`, and the conversion back gives the option.
///
/// Validation checks the options as it checks the other fields: a presence byte other than
/// 0 or 1, a `None` followed by anything but zeros (sized) or by anything at all (unsized),
/// and a `Some` whose value does not validate are all refused, so every value has one image
/// and every image that validates reads back.
///
/// ```
/// use std::borrow::Cow;
///
/// use corvel::ule::{encode_varule_to_box, VarULE};
/// use corvel::Corvel;
///
/// #[corvel::make_varule(ContactULE)]
/// #[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
/// pub struct Contact<'a> {
///     pub id: u16,
///     pub age: Option<u8>,
///     pub name: Cow<'a, str>,
///     pub nick: Option<Cow<'a, str>>,
///     pub scores: Option<Corvel<'a, u16>>,
/// }
///
/// fn main() {
///     let ada = Contact {
///         id: 1,
///         age: None,
///         name: "Ada".into(),
///         nick: Some("ad".into()),
///         scores: None,
///     };
///     let boxed: Box<ContactULE> = encode_varule_to_box(&ada);
///     // The id, then the absent age: its presence byte and a zero in place of the value.
///     assert_eq!(&boxed.as_bytes()[..4], &[1, 0, 0, 0]);
///     assert_eq!(boxed.nick().get(), Some("ad"));
///     assert!(boxed.scores().get().is_none());
///     assert_eq!(Contact::from(&*boxed), ada);
///
///     // An absent age with a value byte that is not zero is not a valid image.
///     let mut bytes = boxed.as_bytes().to_vec();
///     bytes[3] = 7;
///     assert!(ContactULE::parse_bytes(&bytes).is_err());
/// }
/// ```
///
/// # What it generates
///
/// In this order:
///
/// - `NameULE`: the sized fields in unaligned form, in declaration order, then the unsized
///   tail. With one unsized field the tail is that field (with its name and visibility), as
///   its VarULE type; with several it is one private `unsized_fields:
///   corvel::ule::MultiFieldsULE<N, Index16>` field, and `NameULE` gets one accessor method
///   per unsized field, named as the field (`field_2` for a tuple field at position 2).
///   `#[repr(C, packed)]`, or `#[repr(transparent)]` for a single field. With several
///   unsized fields the tail's index is `corvel::vecs::Index16` unless `#[corvel::format(..)]`
///   names another, so their encodings hold at most 65 535 bytes together (64 KiB less one
///   byte). Encoding a larger value panics (`encode_varule_to_box`, `VarCorvel::from`) or is an
///   error (`try_encode_varule_to_box`, `VarCorvel::try_from_elements`, `Deserialize`); write
///   `#[corvel::format(corvel::vecs::Index32)]` for larger values. A `VarCorvel<'a, T>` field
///   has the same limit on its own elements and data; for a wider index there, see
///   [A `VarCorvel` field above 64 KiB](#a-varcorvel-field-above-64-kib).
/// - `EncodeAsVarULE<NameULE>` for `Name` and for `&Name` (also `try_encode_var_ule_len`,
///   which returns the error where the length would panic), so that
///   `corvel::ule::encode_varule_to_box(&value)` and `VarCorvel::from(&values[..])` work.
/// - When every unsized field borrows back: `Tavlin<'a, NameULE>` for `Name<'a>` and
///   `From<&'a NameULE>` for `Name<'a>` (unless `#[corvel::skip_derive(From)]`), which build
///   a `Name` borrowing its unsized parts from the companion.
/// - `unsafe impl VarULE for NameULE` (as [`VarULE`](macro@VarULE) writes it, checking every
///   unsized field).
/// - `PartialOrd`/`Ord` (ordering as `Name` orders) unless `#[corvel::skip_derive(Ord)]`;
///   `PartialEq`/`Eq` over the bytes, always; `CorvelMapKV` unless
///   `#[corvel::skip_derive(CorvelMapKV)]`; `Serialize`, `Deserialize` for `Box<NameULE>`
///   and `&NameULE`, `Debug` and `Hash` (over the bytes) on request; `ToOwned` with
///   `Owned = Box<NameULE>` unless `#[corvel::skip_derive(ToOwned)]`.
///
/// # What you add
///
/// - A lifetime parameter on the struct when every unsized field borrows back, else
///   "Can only generate Tavlin impls for types with lifetimes" (a struct whose only unsized
///   field is `&'static str`, for instance).
/// - `Ord` (and `PartialOrd`, `PartialEq`, `Eq`) on the struct, unless
///   `#[corvel::skip_derive(Ord)]`. The ordering, `Debug` and `Serialize` impls convert the
///   companion back through `Tavlin`, which exists only when every unsized field borrows:
///   with a `String`, `Vec` or `Box` field, add `#[corvel::skip_derive(Ord)]` and do not ask
///   for `Debug` or `Serialize`, or the compiler reports "`Name` cannot be built by
///   borrowing from a `NameULE`" at the struct's name, with those ways out (or `Cow`).
/// - `Debug` on the struct for `#[corvel::derive(Debug)]`.
/// - For `#[corvel::derive(Serialize, Deserialize)]`: the `serde` feature of `corvel`
///   (`corvel = { ..., features = ["serde"] }`; without it the compiler reports "cannot
///   find `serde` in `__corvel_internal_reexport`"), and `serde::Serialize` /
///   `serde::Deserialize` on the struct (borrowed fields need `#[serde(borrow)]`).
/// - For a `#[corvel::varule(PULE)]` field of type `P`: `PULE: VarULE`,
///   `P: EncodeAsVarULE<PULE>` and `P: Tavlin<'a, PULE>`; a type with `#[make_varule(PULE)]`
///   of its own has all three.
///
/// # Options
///
/// `#[corvel::derive(Serialize, Deserialize, Debug, Hash)]`,
/// `#[corvel::skip_derive(Ord, CorvelMapKV, ToOwned, From)]`, `#[corvel::format(Index)]`
/// (`corvel::vecs::Index16` by default, for instance `corvel::vecs::Index32` for tails over
/// 65 535 bytes) and `#[corvel::varule(PULE)]` on fields.
///
/// # Errors
///
/// The first failure is the only error, and the item is not printed back, except for the
/// `Tavlin` error, which replaces only the `Tavlin` and `From` impls. The argument errors and
/// helper-attribute errors are those of [`make_ule`](macro@make_ule), with `make_varule` as
/// the macro's name.
///
/// | message | at |
/// |---|---|
/// | `#[make_varule] must be applied to a struct without any type or const parameters and at most one lifetime` | the generic parameters |
/// | `#[make_varule] must be applied to a struct without lifetime bounds` | the generic parameters (`'a: 'b`, `'a:`) |
/// | `#[make_varule] must be applied to a struct` | the item (an enum or union) |
/// | `#[make_varule] must be applied to a struct with at least one field` | the item |
/// | no unsized field: the reason the last field is not one, below | the last field |
/// | `#[make_varule] requires its unsized fields to be at the end for tuple structs` | the first unsized field |
/// | ``#[make_varule] cannot name the companion type after the struct itself: both would be defined here; choose another name, such as `NameULE` `` | the attribute's argument |
/// | ``#[make_varule] does not accept `Self` in a field type: the generated code names each field type again in impls of other types, where `Self` means another type; write the type's name (`Name`) instead`` (at any depth: `[u8; Self::N]`, `<Self as Tr>::E`) | the `Self` token |
/// | ``#[make_varule] fields cannot be `usize`: ...`` (also `isize`, arrays of them) | the field's type |
/// | ``#[make_varule] recognises an unsized field type by its name written alone, without a path, so this field is taken for a sized one, which `Corvel` cannot be; write `Corvel<..>` after `use corvel::Corvel;` `` (a sized field whose type is one of the unsized forms written with a path) | the field's type |
/// | `#[make_varule] cannot store this field: it holds a variable amount of data, so it must be one of the unsized field forms, and it is not: ...` with the reason below (a sized field such as `Box<u32>` or `&'a u32`) | the field's type |
/// | `#[make_varule] can only store borrowed data in unsized fields: ...` (a sized field whose type names a lifetime other than `'static`, such as `Option<&'a u32>`) | the field's type |
/// | ``#[make_varule] cannot store a list whose elements hold a variable amount of data (strings, lists, boxes) in place: use `VarCorvel<'a, V>`, ...`` (`Vec<String>`, `&'a [&'a str]`, `Corvel<'a, String>`) | the field's type |
/// | ``#[make_varule] cannot store a slice of `u16` in place: ...; use `Corvel<'a, u16>`, ...`` (`Vec`, `Box`, `&` or `Cow` of a slice of a primitive wider than a byte) | the field's type |
/// | `Can only generate Tavlin impls for types with lifetimes` | the item |
///
/// From the companion's name on, the struct is printed back with the error and no other
/// impl, so that the error is not repeated wherever the impls would name the field's type.
///
/// Why a field is not unsized:
///
/// - `Can only automatically detect corresponding VarULE types for path types that are Cow, Corvel, VarCorvel, Box, String, or Vec`
/// - `Can only automatically detect corresponding VarULE types for path types with a single path segment`
/// - `Can only automatically detect corresponding VarULE types for path types with none or angle bracketed generics`
/// - `Can only automatically detect corresponding VarULE types for path types with at most one lifetime and at most one generic parameter. VarCorvelFormat` followed by a line break and `types are not currently supported`:
///   also the message for `VarCorvel<'a, T, Index32>`. A `VarCorvel<'a, T>` field always has
///   the default index; one with another index is written through a type alias, see
///   [A `VarCorvel` field above 64 KiB](#a-varcorvel-field-above-64-kib).
/// - `Can only automatically detect corresponding VarULE types for path and reference types`
/// - `Cannot automatically detect corresponding VarULE type for non-str path type inside a Box` (or `Cow`, `VarCorvelCow`, `reference`)
/// - `Cannot automatically detect corresponding VarULE type for non-slice/path type inside a reference` (or `Box`, `Cow`, `VarCorvelCow`)
///
/// # A `VarCorvel` field above 64 KiB
///
/// A `VarCorvel<'a, T>` field is stored as `corvel::VarCorvelSlice<T>`, whose default index
/// (`corvel::vecs::Index16`) holds at most 65 535 elements and 65 535 bytes of data: encoding
/// more panics ("... does not fit the Index16 index format ...; use a wider format") or,
/// through the `try_` constructors, is an error. The field type cannot name another index
/// itself (`VarCorvel<'a, T, Index32>` has two type arguments, which the field model refuses
/// with the `VarCorvelFormat` message above). Name the wider vector and its stored form with
/// two type aliases, and store the field through `#[corvel::varule(..)]`:
///
/// ```
/// use corvel::ule::{encode_varule_to_box, VarULE};
/// use corvel::vecs::Index32;
/// use corvel::{VarCorvel, VarCorvelSlice};
///
/// /// The field's type, with a 32-bit index.
/// pub type WideNames<'a> = VarCorvel<'a, str, Index32>;
/// /// What it is stored as in the companion.
/// pub type WideNamesULE = VarCorvelSlice<str, Index32>;
///
/// #[corvel::make_varule(ShelfULE)]
/// #[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
/// pub struct Shelf<'a> {
///     pub id: u32,
///     #[corvel::varule(WideNamesULE)]
///     pub names: WideNames<'a>,
/// }
///
/// fn main() {
///     // Three names of 30 000 bytes: 90 000 bytes of data, more than `Index16` holds.
///     let long: Vec<String> = ["a", "b", "c"].iter().map(|c| c.repeat(30_000)).collect();
///     assert!(VarCorvel::<str>::try_from_elements(&long).is_err());
///
///     let shelf = Shelf { id: 7, names: VarCorvel::from(&long) };
///     let boxed: Box<ShelfULE> = encode_varule_to_box(&shelf);
///     let parsed = ShelfULE::parse_bytes(boxed.as_bytes()).unwrap();
///     assert_eq!(parsed.names.get(2).map(str::len), Some(30_000));
///     assert_eq!(Shelf::from(parsed), shelf);
/// }
/// ```
///
/// The alias of the stored form is needed because `#[corvel::varule(..)]` takes one
/// identifier. The same route gives a `Corvel` or any other field type a stored form the
/// macro does not pick by itself; with several unsized fields, the tail's own index is
/// `#[corvel::format(..)]`.
///
/// # Example
///
/// ```
/// use std::borrow::Cow;
///
/// use corvel::ule::{encode_varule_to_box, VarULE};
/// use corvel::{Corvel, VarCorvel};
///
/// #[corvel::make_varule(PersonULE)]
/// #[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug, serde::Serialize, serde::Deserialize)]
/// #[corvel::derive(Debug, Serialize, Deserialize)]
/// pub struct Person<'a> {
///     pub age: u8,
///     #[serde(borrow)]
///     pub name: Cow<'a, str>,
///     #[serde(borrow)]
///     pub scores: Corvel<'a, u32>,
/// }
///
/// fn main() {
///     let people = [
///         Person { age: 31, name: Cow::Borrowed("Ada"), scores: Corvel::from(&[9u32, 7][..]) },
///         Person { age: 7, name: Cow::Borrowed("Bo"), scores: Corvel::from(&[][..]) },
///     ];
///     let stored: VarCorvel<PersonULE> = VarCorvel::from(&people[..]);
///
///     // Read in place from the bytes, without copying: the name and the scores are views.
///     let view: VarCorvel<PersonULE> = VarCorvel::parse_bytes(stored.as_bytes()).unwrap();
///     let ada: &PersonULE = view.get(0).unwrap();
///     assert_eq!(ada.name(), "Ada");
///     assert_eq!(ada.scores().get(1), Some(7));
///     assert_eq!(Person::from(ada), people[0]);
///     assert!(view.get(1).unwrap() < ada);
///
///     // One value on its own, and a truncated copy that no longer validates.
///     let boxed: Box<PersonULE> = encode_varule_to_box(&people[0]);
///     assert_eq!(format!("{boxed:?}"), format!("{:?}", people[0]));
///     let bytes = boxed.as_bytes();
///     assert!(PersonULE::parse_bytes(&bytes[..bytes.len() - 1]).is_err());
///
///     // Human-readable formats see the struct; binary ones see the bytes.
///     let json = serde_json::to_string(&*boxed).unwrap();
///     assert_eq!(json, r#"{"age":31,"name":"Ada","scores":[9,7]}"#);
///     let back: Box<PersonULE> = serde_json::from_str(&json).unwrap();
///     assert_eq!(back, boxed);
/// }
/// ```
#[proc_macro_attribute]
pub fn make_varule(argument: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(MacroKind::MakeVarUle, argument, item)
}
