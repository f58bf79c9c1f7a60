// ule.h — #[derive(ULE)]: the unsafe ULE impl and the per-field validator fragments.
#pragma once

#include <vector>

#include "syntax/item.h"
#include "syntax/token.h"
#include "utils/fields.h"

namespace corvel::ule {

/// The `unsafe impl ::corvel::ule::ULE` for a packed or transparent struct without generics,
/// or one compile-error invocation (repr, generics, not a struct, empty, `Self` in a field type; in
/// that order).
syntax::TokenStream derive_impl(const syntax::Item& item);
/// `derive_impl`, appended to `out`.
void append_derive_impl(syntax::TokenStream& out, const syntax::Item& item);

/// What `generate_ule_validators` writes for a list of fields.
struct UleValidators {
  /// Validation statements over `bytes_one`, one group per field.
  syntax::TokenStream statements;
  /// The identifier of the fields' total size.
  syntax::Token end_offset;
  /// `field_at` of every field at the offset its statements read it at, joined by `&&`
  /// (empty for no field): an expression, for a block that declares `start` and `this`.
  syntax::TokenStream fields_at;
};

/// Validation statements for `fields` over `bytes_one`, the identifier of their total size and
/// the condition that every field starts, in the struct rustc lays out, where they read it.
UleValidators generate_ule_validators(const std::vector<utils::FieldInfo>& fields);

/// `unsafe { ::corvel::ule::__field_at::<ty, _>(start, addr_of!((*this).accessor), offset) }`,
/// the call spanned at the field and the block at the call site: true when the field starts
/// `offset` bytes after `start` (the address of `this`, a pointer to the struct, both declared by
/// the enclosing block), and compiles only when the type the validator names for the field, in the
/// scope the block is emitted in, is the field's type in the struct rustc lays out.
syntax::TokenStream field_at(const utils::FieldInfo& info, const syntax::Token& offset);

/// One declaration per field: `{vis} {name:} <{ty} as ::corvel::ule::AsULE>::ULE`.
std::vector<syntax::TokenStream> make_ule_fields(const std::vector<utils::FieldInfo>& fields);

}  // namespace corvel::ule
