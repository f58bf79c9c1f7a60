// parser.h — parses token streams into item definitions, types, identifiers and literals.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "syntax/error.h"
#include "syntax/item.h"
#include "syntax/token.h"

namespace corvel::syntax {

/// Deepest nesting of groups and types the parser follows before it reports
/// "nesting too deep" instead of recursing further.
inline constexpr int kMaxNesting = 256;

/// Parses a whole stream as one struct, enum or union definition (outer attributes,
/// visibility, keyword, name, generics, where-clause, body). The whole stream must be
/// consumed. Invisible groups around types and expressions are seen through; those that
/// must keep their grouping when printed are marked `none_as_parens`.
/// On bad input returns the first error found, e.g. "expected one of: `struct`, `enum`, `union`".
Result<Item> parse_item(TokenStream tokens);

/// Parses a whole stream as exactly one identifier that is not a keyword:
/// "unexpected end of input, expected identifier", "expected identifier, found keyword `{}`",
/// "expected identifier", or "unexpected token" at the first extra token.
/// Returns the index of the identifier token.
Result<TokenIndex> parse_ident(const TokenStream& tokens);

/// Parses `tokens[range]` as zero or more non-keyword identifiers separated by commas with an
/// optional trailing comma. Returns their token indexes, or nothing on any other shape.
std::optional<std::vector<TokenIndex>> parse_ident_list(const TokenStream& tokens,
                                                        TokenRange range);

/// True when `text` is a strict or reserved keyword of the 2018+ editions (or `_`).
/// Raw identifiers (`r#...`) are never keywords.
bool is_keyword(std::string_view text);

/// The value of an integer literal's text (any radix prefix, `_` separators, type suffix),
/// or nothing when it is not an integer literal or does not fit 64 bits.
std::optional<std::uint64_t> integer_literal_value(std::string_view text);

/// Seen through invisible groups, the single literal token that `tokens[range]` consists of.
std::optional<TokenIndex> single_literal(const TokenStream& tokens, TokenRange range);

}  // namespace corvel::syntax
