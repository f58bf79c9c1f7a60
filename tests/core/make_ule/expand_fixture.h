// expand_fixture.h — runs #[make_ule] on source text and maps error spans back to that text.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "make_ule/make_ule.h"
#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel::make_ule {

/// The input as parsed, and the macro's output for it.
struct Expansion {
  syntax::Item source;
  syntax::TokenStream out;
};

/// Parses `source` (kept alive for the process, since tokens view it) as an item.
inline syntax::Item parse(std::string source) {
  return testing::parse_item_or_die(syntax::intern(std::move(source)));
}

/// `#[make_ule(ule_name)]` on `source`.
inline Expansion expand(std::string source, std::string_view ule_name = "FooULE") {
  syntax::TokenStream name = testing::lex_or_die(syntax::intern(std::string(ule_name)));
  Expansion expansion{parse(source), {}};
  expansion.out = make_ule_impl(name[0], parse(std::move(source)));
  return expansion;
}

/// The source text a span underlines: the tokens whose span ids lie within it (lexed test
/// input numbers its spans in token order).
inline std::string underlined(const syntax::Item& item, syntax::Span span) {
  syntax::TokenStream covered;
  for (const syntax::Token& token : item.tokens.tokens()) {
    if (token.span >= span.first && token.span <= span.last) covered.push(token);
  }
  return syntax::print_tokens(covered);
}

/// `text` printed the way `underlined` prints tokens; "<item>" stands for all of `item`.
inline std::string canonical(const syntax::Item& item, std::string_view text) {
  if (text == "<item>") return syntax::print_tokens(item.tokens);
  return syntax::print_tokens(testing::lex_or_die(syntax::intern(std::string(text))));
}

}  // namespace corvel::make_ule
