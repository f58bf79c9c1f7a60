// make_varule.h — #[make_varule(Name)]: the unsized companion of a struct with unsized fields.
#pragma once

#include "syntax/item.h"
#include "syntax/token.h"

namespace corvel::make_varule {

/// The item printed back without helper attributes, the companion and its impls; errors as
/// compile-error invocations in the stream. `ule_name` is the argument identifier.
syntax::TokenStream make_varule_impl(const syntax::Token& ule_name, syntax::Item item);

}  // namespace corvel::make_varule
