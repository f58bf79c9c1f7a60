//! The build-time check that ties a validator's view of each field to the struct rustc lays out.
//!
//! A derive's validator reads each field at the sum of the sizes of the fields before it, as the
//! type it names for the field, inside a function body where the derive declares constants of
//! its own (`ZERO`, `SIZE`, `SIZE_n`, `OFFSET_n`). The struct rustc lays out can differ: an
//! attribute macro after the derive may swap two fields, and a field type that names a constant
//! of one of those names (an array length, a const generic argument) means one type in the
//! struct and another in the validator. The generated code asserts, in one constant per struct
//! in the scope of its validator, [`__field_at`] for every field with the field's address in a
//! buffer: it only compiles when the type the validator names is the field's declared type, and
//! it is true only when the field starts where the validator reads it.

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

/// Whether `field`, the address of a field of a value that starts at `start`, lies `offset`
/// bytes after `start`; compiles only when `field` is a pointer to `V`.
///
/// Generated code evaluates it at build time, in a constant.
///
/// # Safety
///
/// `start` and `field` point into the same allocation, as `pointer::offset_from` requires (const
/// evaluation refuses the build when they do not).
#[doc(hidden)]
#[inline(always)]
pub const unsafe fn __field_at<V: ?Sized, F: ?Sized + __FieldTypeIs<V>>(
    start: *const u8,
    field: *const F,
    offset: usize,
) -> bool {
    // SAFETY: the caller passes two pointers into one allocation.
    let distance = unsafe { field.cast::<u8>().offset_from(start) };
    distance >= 0 && distance as usize == offset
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

/// Fails the build with `message` unless `holds`: every build-time check of the generated code
/// is a constant that calls this. It costs the compiler about half what `assert!` with a message
/// costs in a `const` (whose formatting machinery each use expands and type-checks anew), and
/// `track_caller` makes the error point at the generated check, as the assertion did.
#[doc(hidden)]
#[track_caller]
pub const fn __check(holds: bool, message: &str) {
    if !holds {
        panic!("{}", message);
    }
}
