// entry_points.cc — the four macros: parse the item (and argument), call the generator.
#include "lib/entry_points.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "make_ule/make_ule.h"
#include "make_varule/make_varule.h"
#include "syntax/error.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "ule/ule.h"
#include "varule/varule.h"

namespace corvel::lib {

namespace {

syntax::TokenStream generate(Macro macro, syntax::TokenStream argument, syntax::TokenStream item) {
  // The item is parsed first: on an unparsable item the argument is not looked at.
  syntax::Result<syntax::Item> parsed = syntax::parse_item(std::move(item));
  if (!parsed.ok()) return syntax::to_compile_error(parsed.error());
  switch (macro) {
    case Macro::UleDerive: return ule::derive_impl(parsed.value());
    case Macro::VarUleDerive: return varule::derive_impl(parsed.value(), std::nullopt);
    case Macro::MakeUle:
    case Macro::MakeVarUle: {
      syntax::Result<syntax::TokenIndex> name = syntax::parse_ident(argument);
      if (!name.ok()) return syntax::to_compile_error(name.error());
      const syntax::Token& ule_name = argument[name.value()];
      if (macro == Macro::MakeUle) {
        return make_ule::make_ule_impl(ule_name, std::move(parsed.value()));
      }
      return make_varule::make_varule_impl(ule_name, std::move(parsed.value()));
    }
  }
  return {};
}

}  // namespace

syntax::TokenStream expand(Macro macro, syntax::TokenStream argument, syntax::TokenStream item) {
  // The output's texts live in the caller's arena, so the caller must have opened one.
  CORVEL_DEBUG_CHECK(syntax::Arena::in_scope(), "lib::expand called outside an ArenaScope");
  syntax::TokenStream out = generate(macro, std::move(argument), std::move(item));
  // A template that was expanded with the wrong bindings wrote an error into the output but
  // may also have left it malformed around it: report the bug alone.
  std::vector<std::string> bugs = syntax::take_template_errors();
  if (bugs.empty()) return out;
  return syntax::to_compile_error(syntax::Error{bugs.front(), syntax::Span::call_site()});
}

}  // namespace corvel::lib
