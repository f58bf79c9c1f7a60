// repr.cc — what an item's `repr` attributes say, and the `repr` of a generated struct.
#include "utils/repr.h"

#include "syntax/parser.h"
#include "syntax/quote.h"

namespace corvel::utils {

using syntax::Attribute;
using syntax::Fields;
using syntax::Item;
using syntax::Template;
using syntax::Token;
using syntax::TokenStream;

std::optional<std::vector<syntax::TokenIndex>> ident_list_attribute(const Item& item,
                                                                    const Attribute& attr) {
  // `#[name]` and `#[name = value]` have no list to read; `#[name[..]]` is not the
  // `name(a, b)` form either.
  if (attr.args_kind != Attribute::ArgsKind::Delimited) return std::nullopt;
  if (!item.tok(attr.args_group).is_open(syntax::Delimiter::Paren)) return std::nullopt;
  return syntax::parse_ident_list(item.tokens, attr.args);
}

namespace {

bool is_repr_attribute(const Item& item, const Attribute& attr) {
  return !attr.leading_colon && attr.segments.size() == 1 &&
         item.tok(attr.segments[0]).is_ident("repr");
}

}  // namespace

ReprInfo ReprInfo::compute(const Item& item, const std::vector<Attribute>& attrs) {
  ReprInfo info;
  for (const Attribute& attr : attrs) {
    if (!is_repr_attribute(item, attr)) continue;
    // One argument we cannot read (`align(8)`, `packed(2)`) voids the whole attribute, so
    // `repr(C, packed(2))` never passes for the byte-exact `repr(C, packed)`.
    auto idents = ident_list_attribute(item, attr);
    if (!idents) continue;
    for (syntax::TokenIndex index : *idents) {
      const Token& ident = item.tok(index);
      if (ident.is_ident("C") || ident.is_ident("c")) info.repr_c = true;
      if (ident.is_ident("transparent")) info.repr_transparent = true;
      if (ident.is_ident("packed")) info.repr_packed = true;
      if (ident.is_ident("u8")) info.repr_u8 = true;
    }
  }
  return info;
}

TokenStream repr_for(const Fields& body) {
  static const Template kTransparent("transparent");
  static const Template kCPacked("C, packed");
  if (body.fields.size() == 1) return kTransparent.expand({});
  return kCPacked.expand({});
}

TokenStream semi_for(const Fields& body) {
  static const Template kSemi(";");
  switch (body.kind) {
    case Fields::Kind::Unnamed: return kSemi.expand({});
    case Fields::Kind::Named:
    case Fields::Kind::Unit: return TokenStream();
  }
  return TokenStream();
}

}  // namespace corvel::utils
