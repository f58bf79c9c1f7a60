// field_types.h — field types that can never be stored unaligned, refused at the field.
#pragma once

#include <cstdint>
#include <string_view>

#include "syntax/error.h"
#include "syntax/item.h"

namespace corvel::utils {

// These checks only refuse types that could never compile in the macros' output; they exist
// so that the first error says what to write instead, at the field, rather than a cascade of
// unsatisfied trait bounds elsewhere.

/// An error at `ty` when it is `usize` or `isize`, or an array of them: their size depends on
/// the target, so they have no unaligned form. `macro` names the macro, e.g. "#[make_ule]".
syntax::Result<void> pointer_sized_field(const syntax::Item& item, syntax::TypeId ty,
                                         std::string_view macro);

/// An error at `field_ty` when `elem`, the element type of a slice stored in place, is a
/// primitive wider than one byte (`u16`, `f32`, `char`, ...): such a slice is not unaligned.
syntax::Result<void> wide_slice_element(const syntax::Item& item, syntax::TypeId field_ty,
                                        syntax::TypeId elem, std::string_view macro);

/// An error at `ty` when it names a lifetime other than `'static`: a sized field is stored as
/// a value in the companion, which has no lifetime, so it cannot borrow.
syntax::Result<void> borrowing_sized_field(const syntax::Item& item, syntax::TypeId ty,
                                           std::string_view macro);

/// The kinds of type that the field checks tell apart; every other kind is `Other`.
enum class TypeShape : std::uint8_t { Path, Reference, Slice, Other };
TypeShape shape_of(const syntax::TypeNode& node);

/// The type under any number of array layers: `T` for `[[T; 2]; 3]`.
syntax::TypeId array_element(const syntax::Item& item, syntax::TypeId ty);

/// Whether `ty` (under its array and `Option` layers) holds a variable amount of data: a reference,
/// a slice, `str`, or a path whose last segment names a string, list or box (`String`, `Vec`,
/// `Box`, `Cow`, `Corvel`, `VarCorvel`, `VarCorvelCow`). No such type has a fixed-size
/// unaligned form; `#[make_varule]` stores them in its unsized tail.
bool has_variable_size(const syntax::Item& item, syntax::TypeId ty);

/// An error at `ule_name`, the attribute's argument, when it is the name of `item` itself: the
/// companion would be a second item of that name.
syntax::Result<void> companion_named_like_item(const syntax::Item& item,
                                               const syntax::Token& ule_name,
                                               std::string_view macro);

/// An error at the first `Self` in `ty`, at any depth (a generic argument, an array length,
/// the input of an associated type). The macros name a field's type again in items that are
/// not the struct's own (the companion, its impls, the encoder's), where `Self` is another
/// type, so a field type has to name its types.
syntax::Result<void> self_in_field_type(const syntax::Item& item, syntax::TypeId ty,
                                        std::string_view macro);

/// `self_in_field_type` over every field of the struct `item`, in order.
syntax::Result<void> self_in_any_field(const syntax::Item& item, std::string_view macro);

}  // namespace corvel::utils
