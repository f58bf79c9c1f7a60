// attrs.cc — finds the #[corvel::...] helper attributes, removes them and reads their options.
#include "utils/attrs.h"

#include <string>
#include <utility>

#include "syntax/printer.h"
#include "utils/message.h"
#include "utils/messages.h"
#include "utils/repr.h"

namespace corvel::utils {
namespace {

using syntax::Attribute;
using syntax::Error;
using syntax::Item;
using syntax::Span;
using syntax::Token;

// A helper attribute's path is exactly `corvel::name`; a leading `::` adds no segment.
bool is_corvel_attribute(const Item& item, const Attribute& attr) {
  // The size test comes first so that indexing `segments[0]` is valid, and it must be exact:
  // `corvel::a::b` has three segments and is left alone, as is a bare `corvel`.
  return attr.segments.size() == 2 && item.tok(attr.segments[0]).is_ident("corvel");
}

// The second path segment of a helper attribute.
std::string_view attribute_name(const Item& item, const Attribute& attr) {
  // Callers must pass only attributes that `is_corvel_attribute` accepted, since that is what
  // guarantees a second segment.
  return item.tok(attr.segments[1]).text;
}

std::string takes_identifier_list(std::string_view name) {
  return fill(messages::kIdentifierList, {name});
}

std::string unknown_option(std::string_view macro, std::string_view attribute,
                           std::string_view option) {
  return fill(messages::kUnknownOption, {macro, attribute, option});
}

// Moves the attributes called `name` out of `corvel`, keeping the others in order.
std::vector<Attribute> take_named(const Item& item, std::vector<Attribute>& corvel,
                                  std::string_view name) {
  // Both lists are filled in one pass, so the relative order is kept in each; the callers rely on
  // it to report the first or last offender.
  std::vector<Attribute> taken;
  std::vector<Attribute> kept;
  for (Attribute& attr : corvel) {
    (attribute_name(item, attr) == name ? taken : kept).push_back(std::move(attr));
  }
  // What stays in `corvel` shrinks with each call, so once every known name has been taken,
  // whatever is left carries an unknown name.
  corvel = std::move(kept);
  return taken;
}

// One option word of `derive(...)` or `skip_derive(...)` and the flag it sets.
struct OptionWord {
  std::string_view word;
  // A pointer to member lets one loop set a different flag for each table row.
  bool CorvelAttrs::*flag;
  // `ToOwned` and `From` only mean something to make_varule.
  bool varule_only;
};

// Words match by exact, case-sensitive text: `derive(Ord)` finds no row here, although `Ord` is a
// valid word for `skip_derive`.
constexpr OptionWord kDeriveWords[] = {
    {"Serialize", &CorvelAttrs::derive_serialize, false},
    {"Deserialize", &CorvelAttrs::derive_deserialize, false},
    {"Debug", &CorvelAttrs::derive_debug, false},
    {"Hash", &CorvelAttrs::derive_hash, false},
};

constexpr OptionWord kSkipWords[] = {
    {"CorvelMapKV", &CorvelAttrs::skip_map_kv, false},
    {"Ord", &CorvelAttrs::skip_ord, false},
    {"ToOwned", &CorvelAttrs::skip_to_owned, true},
    {"From", &CorvelAttrs::skip_from, true},
};

// Sets the flag `option` names in `words`; false when it names none for this macro.
template <std::size_t N>
bool apply_option(const OptionWord (&words)[N], std::string_view option, bool for_varule,
                  CorvelAttrs& attrs) {
  for (const OptionWord& word : words) {
    // A varule-only word is passed over as if it had no row, so `skip_derive(ToOwned)` under
    // make_ule ends in the same unknown-option error as a misspelt word.
    if (word.word != option || (word.varule_only && !for_varule)) continue;
    // Setting a flag twice changes nothing, so a repeated word is accepted.
    attrs.*word.flag = true;
    return true;
  }
  return false;
}

}  // namespace

std::vector<Attribute> extract_corvel_attributes(Item& item, std::vector<Attribute>& attrs) {
  std::vector<Attribute> corvel;
  std::vector<Attribute> kept;
  for (Attribute& attr : attrs) {
    if (!is_corvel_attribute(item, attr)) {
      kept.push_back(std::move(attr));
      continue;
    }
    // Later steps still look these tokens up by index, for option words and error spans, so
    // removal must leave the indexes into `item.tokens` valid.
    item.remove(attr.tokens);
    corvel.push_back(std::move(attr));
  }
  attrs = std::move(kept);
  return corvel;
}

syntax::Result<std::vector<syntax::TokenIndex>> extract_parenthetical_corvel_attrs(
    const Item& item, std::vector<Attribute>& corvel, std::string_view name) {
  // Lists are joined in source order without dropping duplicates: `derive(Debug)` followed by
  // `derive(Hash, Debug)` yields three indexes.
  std::vector<syntax::TokenIndex> identifiers;
  syntax::Result<void> pending;
  for (const Attribute& attr : take_named(item, corvel, name)) {
    std::optional<std::vector<syntax::TokenIndex>> list = ident_list_attribute(item, attr);
    if (!list) {
      // Every attribute is still read so that all of them leave the item; the last bad one wins.
      pending = Error{takes_identifier_list(name), item.span_of(attr.tokens)};
      continue;
    }
    identifiers.insert(identifiers.end(), list->begin(), list->end());
  }
  // One bad list discards the identifiers gathered from the good ones.
  if (!pending) return std::move(pending.error());
  return identifiers;
}

syntax::Result<std::optional<syntax::TokenStream>> extract_single_tt_attr(
    const Item& item, std::vector<Attribute>& corvel, std::string_view name, Span* tokens_span) {
  // Stays empty only while no attribute has been accepted; `format()` with nothing between the
  // parentheses still yields a present, empty stream.
  std::optional<syntax::TokenStream> result;
  syntax::Result<void> pending;
  for (const Attribute& attr : take_named(item, corvel, name)) {
    // Only an accepted attribute counts as the first one. After a malformed one, a well-formed one
    // is still stored, but the pending error survives and is what the caller gets.
    if (result) {
      pending = Error{std::string(messages::kSingleFormat), item.span_of(attr.tokens)};
      continue;
    }
    // Only the parenthesised `format(..)` form has an argument list, as for the other helpers.
    if (attr.args_kind != Attribute::ArgsKind::Delimited ||
        !item.tok(attr.args_group).is_open(syntax::Delimiter::Paren)) {
      pending = Error{takes_identifier_list(name), item.span_of(attr.tokens)};
      continue;
    }
    syntax::TokenStream tokens;
    tokens.append(item.tokens, attr.args);
    result = std::move(tokens);
    // Written only for an accepted attribute, so the caller's span keeps its initial value when
    // there is none.
    if (tokens_span != nullptr) *tokens_span = item.span_of(attr.args);
  }
  if (!pending) return std::move(pending.error());
  return result;
}

syntax::Result<CorvelAttrs> extract_attributes_common(Item& item, Span span, bool for_varule) {
  std::vector<Attribute> corvel = extract_corvel_attributes(item, item.attrs);

  auto derive = extract_parenthetical_corvel_attrs(item, corvel, "derive");
  if (!derive) return std::move(derive.error());
  auto skip = extract_parenthetical_corvel_attrs(item, corvel, "skip_derive");
  if (!skip) return std::move(skip.error());
  Span format_span;
  auto format = extract_single_tt_attr(item, corvel, "format", &format_span);
  if (!format) return std::move(format.error());

  const std::string_view macro = for_varule ? "make_varule" : "make_ule";
  // This check has to follow all three extractions above, because each takes its own name out of
  // `corvel`; run earlier, it would refuse valid attributes. Only the first leftover is reported.
  if (!corvel.empty()) {
    return Error{fill(messages::kUnknownAttribute, {macro}), item.span_of(corvel.front().tokens)};
  }

  CorvelAttrs attrs;
  for (syntax::TokenIndex ident : *derive) {
    const Token& token = item.tok(ident);
    if (!apply_option(kDeriveWords, token.text, for_varule, attrs)) {
      return Error{unknown_option(macro, "derive", token.text), Span::of(token.span)};
    }
  }
  for (syntax::TokenIndex ident : *skip) {
    const Token& token = item.tok(ident);
    if (!apply_option(kSkipWords, token.text, for_varule, attrs)) {
      return Error{unknown_option(macro, "skip_derive", token.text), Span::of(token.span)};
    }
  }
  // `format` is a result around an optional: the error case has already returned, and `has_value`
  // asks whether the attribute was present at all.
  if (format->has_value() && !for_varule) {
    return Error{unknown_option(macro, "format", syntax::print_tokens(**format)), format_span};
  }
  attrs.var_format = std::move(*format);
  attrs.var_format_span = format_span;
  // The two serde words are in the table for both macros, so under make_ule they get past the word
  // loop and are refused here with their own message, at the whole item. An unknown word elsewhere
  // in the lists is reported before this.
  if (!for_varule && (attrs.derive_serialize || attrs.derive_deserialize)) {
    return Error{std::string(messages::kSerdeUnderMakeUle), span};
  }
  return attrs;
}

syntax::Result<std::optional<Token>> extract_field_attributes(Item& item,
                                                              std::vector<Attribute>& field_attrs) {
  std::vector<Attribute> corvel = extract_corvel_attributes(item, field_attrs);
  auto names = extract_parenthetical_corvel_attrs(item, corvel, "varule");
  if (!names) return std::move(names.error());
  // Names are counted across attributes, so `varule(A, B)` and two separate attributes naming `A`
  // and `B` fail alike, at `B`.
  if (names->size() > 1) {
    return Error{std::string(messages::kMultipleVarule), Span::of(item.tok((*names)[1]).span)};
  }
  // Item-level helpers such as `derive` or `format` end up here when written on a field, since
  // only `varule` was taken out.
  if (!corvel.empty()) {
    return Error{std::string(messages::kUnusableFieldAttribute),
                 item.span_of(corvel.front().tokens)};
  }
  if (names->empty()) return std::optional<Token>{};
  // The count check above leaves exactly one name at this point, returned as a token rather than
  // as an index into the item.
  return std::optional<Token>{item.tok(names->front())};
}

}  // namespace corvel::utils
