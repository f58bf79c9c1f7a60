// entry_points.h — the four macros: parse the input, dispatch to the generator.
#pragma once

#include "syntax/token.h"

namespace corvel::lib {

enum class Macro { UleDerive, VarUleDerive, MakeUle, MakeVarUle };

/// Runs one macro on already-decoded token streams (`argument` is ignored by derives).
/// Returns the generator's output, or one compile-error invocation when the item or the
/// argument does not parse. Throws only what allocation throws. Requires an open `ArenaScope`
/// on this thread (the output's texts live in it); a template's internal error makes the
/// output that one compile error.
syntax::TokenStream expand(Macro macro, syntax::TokenStream argument, syntax::TokenStream item);

}  // namespace corvel::lib
