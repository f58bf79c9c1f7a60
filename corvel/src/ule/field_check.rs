//! The build-time check that ties a validator's view of each field to the struct rustc lays out.
//!
//! A derive's validator names each field's type again, inside a function body where the derive
//! declares constants of its own (`ZERO`, `SIZE`, `SIZE_n`, `OFFSET_n`). A field type that
//! names a constant of one of those names (an array length, a const generic argument) then
//! means one type in the struct and another in the validator. The generated code calls
//! [`__field_type_is`] for every field, in the scope of its validator, with the address of the
//! field in the struct: it only compiles when the type the validator names is the field's
//! declared type.

/// Implemented only for `V` itself: `F: __FieldTypeIs<V>` holds exactly when `F` is `V`.
#[doc(hidden)]
#[diagnostic::on_unimplemented(
    message = "the derive validates this field as `{V}`, but the struct declares it as `{Self}`",
    label = "declared as `{Self}`, validated as `{V}`",
    note = "a name in the field's type resolves to something else inside the generated \
            validator, which declares the constants `ZERO`, `SIZE`, `SIZE_n` and `OFFSET_n`: \
            rename your item or write its value in the type"
)]
pub trait __FieldTypeIs<V: ?Sized> {}

impl<T: ?Sized> __FieldTypeIs<T> for T {}

/// Compiles only when `field`, the address of a field, is a pointer to `V`.
///
/// Generated code calls it in an inline `const` block, behind `if false`: it is type-checked
/// and never evaluated.
#[doc(hidden)]
#[inline(always)]
pub const fn __field_type_is<V: ?Sized, F: ?Sized + __FieldTypeIs<V>>(field: *const F) {
    let _ = field;
}

/// A pointer to stand for a value of `T` in code that is type-checked and never run.
///
/// Generated code only calls it behind `if false`; reaching it is a bug, and it panics.
#[doc(hidden)]
pub const fn __never_a_pointer<T: ?Sized>() -> *const T {
    panic!("corvel: __never_a_pointer is only type-checked, never called")
}

/// Compiles only when `getter`, an accessor of `S`, returns a reference to `V`.
///
/// The multi-field tail of a `make_varule` companion is read through accessors rather than
/// fields; generated code ties the type each one reads to the type the validator checked.
#[doc(hidden)]
#[inline(always)]
pub const fn __getter_type_is<S: ?Sized, V: ?Sized, F: ?Sized + __FieldTypeIs<V>>(
    getter: for<'a> fn(&'a S) -> &'a F,
) {
    let _ = getter;
}
