// attrs.h — the #[corvel::...] helper attributes: found, removed from the item, checked.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "syntax/error.h"
#include "syntax/item.h"

namespace corvel::utils {

/// The options of one item, from its helper attributes.
struct CorvelAttrs {
  std::optional<syntax::TokenStream> var_format;  // tokens of #[corvel::format(...)]
  syntax::Span var_format_span;
  bool skip_map_kv = false;
  bool skip_ord = false;
  bool skip_to_owned = false;
  bool skip_from = false;
  bool derive_serialize = false;
  bool derive_deserialize = false;
  bool derive_debug = false;
  bool derive_hash = false;
};

/// Removes every `#[corvel::name...]` attribute from `attrs` (recording its tokens as removed
/// from `item`) and returns them in order; other attributes keep their order.
std::vector<syntax::Attribute> extract_corvel_attributes(syntax::Item& item,
                                                         std::vector<syntax::Attribute>& attrs);

/// Removes the helper attributes called `name` from `corvel` and joins their identifier lists.
/// Error: "#[corvel::{name}(..)] takes in a comma separated list of identifiers" at the last
/// unparsable one. Returns token indexes into `item.tokens`.
syntax::Result<std::vector<syntax::TokenIndex>> extract_parenthetical_corvel_attrs(
    const syntax::Item& item, std::vector<syntax::Attribute>& corvel, std::string_view name);

/// Removes the helper attributes called `name` from `corvel` and returns the one argument
/// token stream, if any. Errors: a second such attribute, or one without argument list.
syntax::Result<std::optional<syntax::TokenStream>> extract_single_tt_attr(
    const syntax::Item& item, std::vector<syntax::Attribute>& corvel, std::string_view name,
    syntax::Span* tokens_span);

/// Reads the item's helper attributes into `CorvelAttrs`, removing them from `item.attrs`.
/// `span` is the whole item (for the Serialize/Deserialize refusal of make_ule).
syntax::Result<CorvelAttrs> extract_attributes_common(syntax::Item& item, syntax::Span span,
                                                      bool for_varule);

/// Reads one field's helper attributes, removing them: the `#[corvel::varule(N)]` name, if any.
syntax::Result<std::optional<syntax::Token>> extract_field_attributes(
    syntax::Item& item, std::vector<syntax::Attribute>& field_attrs);

}  // namespace corvel::utils
