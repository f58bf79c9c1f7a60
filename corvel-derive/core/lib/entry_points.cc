// entry_points.cc — the macros: parse the item (and argument), call the generator.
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

// A macro's generator, given the parsed item and, for an attribute macro, the companion's
// name that its argument gives (null for a derive).
using Generator = syntax::TokenStream (*)(syntax::Item item, const syntax::Token* name);

struct GeneratorRow {
  Macro macro;
  Generator generate;
};

constexpr GeneratorRow kGenerators[] = {
    {Macro::UleDerive,
     [](syntax::Item item, const syntax::Token*) { return ule::derive_impl(item); }},
    {Macro::VarUleDerive,
     [](syntax::Item item, const syntax::Token*) {
       return varule::derive_impl(item, std::nullopt);
     }},
    {Macro::MakeUle,
     [](syntax::Item item, const syntax::Token* name) {
       return make_ule::make_ule_impl(*name, std::move(item));
     }},
    {Macro::MakeVarUle,
     [](syntax::Item item, const syntax::Token* name) {
       return make_varule::make_varule_impl(*name, std::move(item));
     }},
};
static_assert(lists_every_macro(kGenerators),
              "kGenerators needs a row for each macro of abi/corvel_abi.def, in its order");

syntax::TokenStream generate(Macro macro, syntax::TokenStream argument, syntax::TokenStream item) {
  // The item is parsed first: on an unparsable item the argument is not looked at.
  syntax::Result<syntax::Item> parsed = syntax::parse_item(std::move(item));
  if (!parsed.ok()) return syntax::to_compile_error(parsed.error());
  const Generator generator = kGenerators[static_cast<std::uint32_t>(macro)].generate;
  if (info(macro).form == MacroForm::Derive) return generator(std::move(parsed.value()), nullptr);
  syntax::Result<syntax::TokenIndex> name = syntax::parse_ident(argument);
  if (!name.ok()) return syntax::to_compile_error(name.error());
  return generator(std::move(parsed.value()), &argument[name.value()]);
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
