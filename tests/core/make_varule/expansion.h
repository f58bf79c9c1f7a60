// expansion.h — runs #[make_varule] on source text, cuts the output into items, maps spans back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "make_varule/make_varule.h"
#include "make_varule/unsized_field.h"
#include "support/golden.h"
#include "syntax/printer.h"
#include "utils/attrs.h"

namespace corvel::make_varule {

/// Parses `source` (kept alive for the process, since tokens view it) as an item.
inline syntax::Item parse(std::string source) {
  return testing::parse_item_or_die(syntax::intern(std::move(source)));
}

/// Cuts a stream of items at every top-level `;` and after every top-level brace group.
inline std::vector<syntax::TokenStream> split_items(const syntax::TokenStream& out) {
  std::vector<syntax::TokenStream> items;
  syntax::TokenStream current;
  int depth = 0;
  for (const syntax::Token& token : out.tokens()) {
    current.push(token);
    if (token.is_open()) ++depth;
    if (token.is_close()) --depth;
    const bool ends =
        depth == 0 &&
        ((token.is_close() && token.delim == syntax::Delimiter::Brace) || token.is_punct(';'));
    if (!ends) continue;
    items.push_back(std::move(current));
    current = syntax::TokenStream();
  }
  if (!current.empty()) items.push_back(std::move(current));
  return items;
}

/// The input as parsed, the macro's output for it and that output cut into items.
struct Expansion {
  syntax::Item source;
  syntax::TokenStream out;
  std::vector<syntax::TokenStream> items;

  /// The first item whose text starts with the tokens of `head`, or an empty stream.
  syntax::TokenStream find(std::string_view head) const {
    const std::string prefix =
        syntax::print_tokens(testing::lex_or_die(syntax::intern(std::string(head))));
    for (const syntax::TokenStream& item : items) {
      if (syntax::print_tokens(item).rfind(prefix, 0) == 0) return item;
    }
    return syntax::TokenStream();
  }
};

/// `#[make_varule(ule_name)]` on `source`.
inline Expansion expand(std::string source, std::string_view ule_name = "FooULE") {
  const syntax::Token name = syntax::make_ident(syntax::intern(std::string(ule_name)));
  Expansion expansion{parse(source), {}, {}};
  expansion.out = make_varule_impl(name, parse(std::move(source)));
  expansion.items = split_items(expansion.out);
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

/// The canonical text of `source`'s tokens, for comparing with `underlined`.
inline std::string token_text(std::string_view source) {
  return syntax::print_tokens(testing::lex_or_die(syntax::intern(std::string(source))));
}

/// The item's fields classified as the driver does (field attributes read first); fields
/// that are not unsized are left out. The item must outlive the result.
inline std::vector<UnsizedField> classify_fields(syntax::Item& item) {
  std::vector<UnsizedField> unsized;
  for (std::uint32_t i = 0; i < item.fields.fields.size(); ++i) {
    syntax::Field& field = item.fields.fields[i];
    auto name = utils::extract_field_attributes(item, field.attrs);
    if (!name.ok()) {
      ADD_FAILURE() << "field attributes: " << name.error().message;
      continue;
    }
    auto classified = UnsizedField::create(item, field, i, *name);
    if (classified) unsized.push_back(std::move(classified.value()));
  }
  return unsized;
}

}  // namespace corvel::make_varule
