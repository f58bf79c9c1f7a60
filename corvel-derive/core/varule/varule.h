// varule.h — #[derive(VarULE)]: the unsafe VarULE impl for a struct with an unsized last field.
#pragma once

#include <optional>

#include "syntax/item.h"
#include "syntax/token.h"

namespace corvel::varule {

/// The size constant and `unsafe impl ::corvel::ule::VarULE`, or one compile-error invocation
/// (repr, generics, not a struct, empty, `Self` in a field type; in that order).
/// `custom_validator`, when given, replaces the check of the last field and may use
/// `last_field_bytes`.
syntax::TokenStream derive_impl(const syntax::Item& item,
                                const std::optional<syntax::TokenStream>& custom_validator);
/// `derive_impl`, appended to `out`.
void append_derive_impl(syntax::TokenStream& out, const syntax::Item& item,
                        const std::optional<syntax::TokenStream>& custom_validator);

}  // namespace corvel::varule
