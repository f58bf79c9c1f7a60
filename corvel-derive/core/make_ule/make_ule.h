// make_ule.h — #[make_ule(Name)]: the unaligned companion of a sized struct or a u8 enum.
#pragma once

#include "syntax/item.h"
#include "syntax/token.h"

namespace corvel::make_ule {

/// The item printed back without helper attributes, the companion and its impls; errors as
/// compile-error invocations in the stream. `ule_name` is the argument identifier.
syntax::TokenStream make_ule_impl(const syntax::Token& ule_name, syntax::Item item);

}  // namespace corvel::make_ule
