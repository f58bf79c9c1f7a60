// encode.h — the EncodeAsVarULE impls that write a struct value as its unsized companion.
#pragma once

#include <optional>
#include <vector>

#include "make_varule/unsized_field.h"
#include "syntax/token.h"
#include "utils/fields.h"

namespace corvel::make_varule {

/// Appends to `out` `EncodeAsVarULE<{ule_name}>` for `{name}{lt_bound}` and for
/// `&'_ {name}{lt_bound}`: the sized fields' ULE bytes in order, then the tail. `lt_bound`
/// is `<'a>` or nothing. Never fails.
void append_encode_impl(syntax::TokenStream& out, const std::vector<utils::FieldInfo>& sized_fields,
                        const UnsizedFields& unsized_fields, const syntax::Token& name,
                        const syntax::Token& ule_name,
                        const std::optional<syntax::TokenStream>& lt_bound);

}  // namespace corvel::make_varule
