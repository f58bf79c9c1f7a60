// entry_points.h — the macros: parse the input, dispatch to the generator.
#pragma once

#include <cstdint>
#include <string_view>

#include "syntax/token.h"

namespace corvel::lib {

/// The macros, one for each CV_ABI_MACRO row of abi/corvel_abi.def and numbered as there.
enum class Macro : std::uint32_t {
#define CV_ABI_MACRO(name, value, kind, form, text) kind = value,
#include "abi/corvel_abi.def"
};

/// How a macro is invoked: `#[derive(Name)]`, or `#[name(..)]` on the item.
enum class MacroForm { Derive, Attribute };

/// A macro with the way it is invoked and the name it is invoked by.
struct MacroInfo {
  Macro macro;
  MacroForm form;
  std::string_view name;
};

/// Every macro, in the order of abi/corvel_abi.def.
inline constexpr MacroInfo kMacros[] = {
#define CV_ABI_MACRO(name, value, kind, form, text) {Macro::kind, MacroForm::form, text},
#include "abi/corvel_abi.def"
};

/// Runs one macro on already-decoded token streams (`argument` is ignored by derives).
/// Returns the generator's output, or one compile-error invocation when the item or the
/// argument does not parse. Throws only what allocation throws. Requires an open `ArenaScope`
/// on this thread (the output's texts live in it); a template's internal error makes the
/// output that one compile error.
syntax::TokenStream expand(Macro macro, syntax::TokenStream argument, syntax::TokenStream item);

}  // namespace corvel::lib
