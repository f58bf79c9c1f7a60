// ule.h — #[derive(ULE)]: the unsafe ULE impl and the per-field validator fragment.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "syntax/item.h"
#include "syntax/token.h"
#include "utils/fields.h"

namespace corvel::ule {

/// The `unsafe impl corvel::ule::ULE` for a packed or transparent struct without generics,
/// or one compile-error invocation (repr, generics, not a struct, empty; in that order).
syntax::TokenStream derive_impl(const syntax::Item& item);
/// `derive_impl`, appended to `out`.
void append_derive_impl(syntax::TokenStream& out, const syntax::Item& item);

/// Validation statements for `fields` over `bytes_one`, and the identifier of the total size.
/// Each field's statements also assert at build time that the field starts, in the struct
/// rustc lays out, where the validator reads it: `buffer_len` names a constant at least as
/// large as the sized fields together, `offset_message` is the assertion's text.
std::pair<syntax::TokenStream, syntax::Token> generate_ule_validators(
    const std::vector<utils::FieldInfo>& fields, const syntax::Token& buffer_len,
    std::string_view offset_message);

/// One inline `const` block that compiles only when, for each of `fields` (of `item`), the type
/// the validator names in the scope the block is emitted in is the field's type in the struct
/// rustc lays out. A mismatch is reported at that field.
syntax::TokenStream field_type_checks(const syntax::Item& item,
                                      const std::vector<const utils::FieldInfo*>& fields);

/// One declaration per field: `{vis} {name:} <{ty} as corvel::ule::AsULE>::ULE`.
std::vector<syntax::TokenStream> make_ule_fields(const std::vector<utils::FieldInfo>& fields);

}  // namespace corvel::ule
