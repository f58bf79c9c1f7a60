// entry_points.h — the macros: parse the input, dispatch to the generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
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

/// The row of `macro` in `kMacros`.
constexpr const MacroInfo& info(Macro macro) { return kMacros[static_cast<std::uint32_t>(macro)]; }

/// Whether `rows`, a table with a row per macro that names it in `macro`, lists every macro
/// of abi/corvel_abi.def once and in its order. Each table of that kind asserts it as it
/// compiles, so that a macro it misses is a compile error in every build.
template <class Row, std::size_t N>
consteval bool lists_every_macro(const Row (&rows)[N]) {
  if (N != std::size(kMacros)) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (rows[i].macro != kMacros[i].macro) return false;
  }
  return true;
}

static_assert(
    [] {
      for (std::uint32_t i = 0; i < std::size(kMacros); ++i) {
        if (static_cast<std::uint32_t>(kMacros[i].macro) != i) return false;
      }
      return true;
    }(),
    "abi/corvel_abi.def numbers its macros 0, 1, 2, .. in the order of its rows");

/// Runs one macro on already-decoded token streams (`argument` is ignored by derives).
/// Returns the generator's output, or one compile-error invocation when the item or the
/// argument does not parse. Throws only what allocation throws. Requires an open `ArenaScope`
/// on this thread (the output's texts live in it); a template's internal error makes the
/// output that one compile error.
syntax::TokenStream expand(Macro macro, syntax::TokenStream argument, syntax::TokenStream item);

}  // namespace corvel::lib
