// tavlin.h — the Tavlin and From impls that rebuild a borrowing struct from its companion.
#pragma once

#include <optional>
#include <vector>

#include "make_varule/unsized_field.h"
#include "syntax/item.h"
#include "syntax/token.h"
#include "utils/fields.h"

namespace corvel::make_varule {

/// `Tavlin<{lt}, {ule_name}>` for `{name}<{lt}>` and, unless `skip_from`, `From<&{lt}
/// {ule_name}>`. Nothing when some unsized field owns its data (String, Vec, Box). When they
/// all borrow but the struct has no lifetime, the compile error "Can only generate Tavlin
/// impls for types with lifetimes" at `item_span` instead.
syntax::TokenStream make_tv_and_from_impl(const std::vector<utils::FieldInfo>& sized_fields,
                                          const UnsizedFields& unsized_fields,
                                          const syntax::Fields& struct_fields,
                                          const syntax::Token& name, const syntax::Token& ule_name,
                                          const std::optional<syntax::TokenStream>& lifetime,
                                          syntax::Span item_span, bool skip_from);

}  // namespace corvel::make_varule
