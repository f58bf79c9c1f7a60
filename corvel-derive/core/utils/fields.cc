// fields.cc — fields as the generators see them, and the per-field size/offset constant chain.
#include "utils/fields.h"

namespace corvel::utils {

using syntax::Fields;
using syntax::Fragment;
using syntax::Item;
using syntax::Template;
using syntax::Token;
using syntax::TokenStream;

TokenStream wrap_field_inits(const std::vector<TokenStream>& inits, const Fields& body) {
  static const Template kBraces("{ #inits }");
  static const Template kParens("( #inits )");
  const TokenStream list = syntax::join(inits);
  switch (body.kind) {
    case Fields::Kind::Unnamed: return kParens.expand({{"inits", list}});
    case Fields::Kind::Named:
    // Callers reject unit bodies first; braces are the harmless choice if one slips through.
    case Fields::Kind::Unit: return kBraces.expand({{"inits", list}});
  }
  // The switch has no default, so this return covers a kind that holds none of the enumerators.
  return kBraces.expand({{"inits", list}});
}

Token suffixed_ident(std::string_view name, std::uint64_t number, syntax::SpanId span) {
  return syntax::make_suffixed_ident(name, number, span);
}

FieldInfo FieldInfo::new_for_field(const Item& item, const syntax::Field& field,
                                   std::uint32_t index) {
  FieldInfo info;
  // Both pointers are borrowed, and the second one points at an element of the caller's field
  // vector, so growing that vector while the FieldInfo is in use leaves it dangling.
  info.item = &item;
  info.field = &field;
  info.index = index;
  if (field.name) {
    info.accessor.push(item.tok(*field.name));
  } else {
    // Rust takes only a plain integer after the dot of a tuple access: `.0` compiles, `.0u32` does
    // not.
    info.accessor.push(syntax::make_int_literal(index, syntax::kCallSite));
  }
  return info;
}

std::vector<FieldInfo> FieldInfo::make_list(const Item& item,
                                            const std::vector<syntax::Field>& fields) {
  return make_list(item, fields, fields.size());
}

std::vector<FieldInfo> FieldInfo::make_list(const Item& item,
                                            const std::vector<syntax::Field>& fields,
                                            std::size_t count) {
  std::vector<FieldInfo> list;
  // The clamp also covers a caller that passes `size() - 1` for an empty vector: the subtraction
  // wraps to the largest size_t and n still becomes 0.
  const std::size_t n = count < fields.size() ? count : fields.size();
  list.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    list.push_back(new_for_field(item, fields[i], static_cast<std::uint32_t>(i)));
  }
  return list;
}

TokenStream FieldInfo::getter() const {
  TokenStream out;
  if (field->name) {
    out.push(item->tok(*field->name));
  } else {
    out.push(suffixed_ident("field", index, span().first));
  }
  return out;
}

TokenStream FieldInfo::setter() const {
  static const Template kSetter("#name :");
  // An empty stream lets one template write setter and value for both body kinds, giving `a :
  // value` or just `value`.
  if (!field->name) return TokenStream();
  return kSetter.expand({{"name", item->tok(*field->name)}});
}

std::string FieldInfo::getter_doc_name() const {
  // The token text is used as written, so a raw name keeps its prefix, as in "the unsized `r#type`
  // field".
  if (field->name) return "the unsized `" + std::string(item->tok(*field->name).text) + "` field";
  return "tuple struct field #" + std::to_string(index);
}

Fragment FieldInfo::ty() const { return Fragment(item->tokens, item->type(field->ty).tokens); }

Fragment FieldInfo::vis() const { return Fragment(item->tokens, field->vis.tokens); }

syntax::Span FieldInfo::span() const { return item->span_of(field->tokens); }

// OFFSET_i is where field i ends, not where it starts. For `u8` and `[u8; 4]` the chain gives
// SIZE_0 = 1, OFFSET_0 = 1, SIZE_1 = 4, OFFSET_1 = 5, and OFFSET_1 is returned as the total. The
// constant names are fixed, so two chains in the same Rust block would define them twice.
std::pair<TokenStream, Token> generate_per_field_offsets(const std::vector<FieldInfo>& fields,
                                                         bool through_as_ule,
                                                         EmitForField emit_for_field) {
  static const Template kStart("const ZERO: usize = 0;");
  // The `;` on both sides are empty statements: harmless in the function bodies this lands
  // in, and they keep each field's group apart when the expansion is read.
  static const Template kField(R"(
    ;
    const #size: usize = ::core::mem::size_of::< #ty>();
    const #offset: usize = #previous + #size;
    #per_field
    ;
  )");
  static const Template kThroughAsUle("< #ty as ::corvel::ule::AsULE>::ULE");

  TokenStream code = kStart.expand({});
  // Starting from ZERO spares the first field a special case and gives an empty list a valid
  // total.
  Token previous = syntax::make_ident("ZERO");
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldInfo& info = fields[i];
    const syntax::SpanId span = info.span().first;
    // The suffix is the position in this list, not `info.index`; the two agree for lists built by
    // `make_list`.
    const Token offset = suffixed_ident("OFFSET", i, span);
    const Token size = suffixed_ident("SIZE", i, span);
    TokenStream ty;
    if (through_as_ule) {
      kThroughAsUle.expand_into(ty, {{"ty", info.ty()}});
    } else {
      info.ty().append_to(ty);
    }
    // `previous` still names the end of the preceding field here, which is this field's start. The
    // emitted code lands after both constants, so it may use them.
    const TokenStream per_field = emit_for_field(info, previous, size);
    kField.expand_into(code, {{"size", size},
                              {"ty", ty},
                              {"offset", offset},
                              {"previous", previous},
                              {"per_field", per_field}});
    // Advancing only after the callback has run matters, because otherwise it would receive the
    // field's end as its start.
    previous = offset;
  }
  return {std::move(code), previous};
}

}  // namespace corvel::utils
