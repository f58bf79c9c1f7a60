// parser.cc — the parser's entry points, and the small parsers of identifiers and literals.
#include "syntax/parser.h"

#include <string>
#include <utility>
#include <vector>

#include "syntax/int_suffix.h"
#include "syntax/parser_impl.h"

namespace corvel::syntax {
namespace {

// Offers the entry points that turn a whole token stream into an item or one identifier, and small
// helpers that read identifier lists and literals from a range or text. Item parsing is handed to
// `detail::Parser`; the rest look at tokens directly and keep no cursor. Functions returning a
// `Result` explain the failure with a span, while those returning an optional just give nothing.
// The table below keeps only the text of each keyword entry, and `is_keyword` scans it in order.
constexpr std::string_view kKeywords[] = {
#define CORVEL_KEYWORD(text, classes) text,
#include "syntax/keywords.def"
};

}  // namespace

Result<Item> parse_item(TokenStream tokens) {
  Item item;
  // Must come before the parser is built: its constructor takes the end of input from
  // `item.tokens`.
  item.tokens = std::move(tokens);
  Result<void> parsed = detail::Parser(item).run();
  if (!parsed) return std::move(parsed.error());
  return item;
}

Result<TokenIndex> parse_ident(const TokenStream& tokens) {
  if (tokens.empty()) {
    return Error{"unexpected end of input, expected identifier", Span::call_site()};
  }
  const Token& t = tokens[0];
  // An open token stands for its whole group, so the span runs to the matching close token.
  if (t.is_open()) return Error{"expected identifier", Span{t.span, tokens[t.partner].span}};
  if (!t.is_ident()) return Error{"expected identifier", Span::of(t.span)};
  if (is_keyword(t.text)) {
    return Error{"expected identifier, found keyword `" + std::string(t.text) + "`",
                 Span::of(t.span)};
  }
  if (tokens.size() > 1) return Error{"unexpected token", Span::of(tokens[1].span)};
  return TokenIndex{0};
}

std::optional<std::vector<TokenIndex>> parse_ident_list(const TokenStream& tokens,
                                                        TokenRange range) {
  if (range.end > tokens.end()) return std::nullopt;
  std::vector<TokenIndex> idents;
  TokenIndex i = range.begin;
  while (i < range.end) {
    const Token& t = tokens[i];
    if (!t.is_ident() || is_keyword(t.text)) return std::nullopt;
    idents.push_back(i++);
    // Both exits accept the end of the range: `a, b` stops here, `a, b,` at the loop test. In
    // `a,,b` the second comma fails the identifier check.
    if (i == range.end) break;
    if (!tokens[i].is_punct(',')) return std::nullopt;
    ++i;
  }
  return idents;
}

bool is_keyword(std::string_view text) {
  for (std::string_view keyword : kKeywords) {
    if (keyword == text) return true;
  }
  return false;
}

std::optional<std::uint64_t> integer_literal_value(std::string_view text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  std::uint64_t radix = 10;
  std::size_t i = 0;
  if (text.size() >= 2 && text[0] == '0') {
    switch (text[1]) {
      case 'x':
        radix = 16;
        i = 2;
        break;
      case 'o':
        radix = 8;
        i = 2;
        break;
      case 'b':
        radix = 2;
        i = 2;
        break;
      default: break;
    }
  }
  std::uint64_t value = 0;
  bool any_digit = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '_') continue;
    std::uint64_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint64_t>(c - '0');
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint64_t>(c - 'a') + 10;
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint64_t>(c - 'A') + 10;
    } else {
      break;
    }
    // A digit too large for the radix (`0o8`) ends the digits; the rest is no valid suffix.
    if (digit >= radix) break;
    // Tests for overflow before multiplying. In decimal, with 1844674407370955161 read so far, a
    // next digit 5 still fits (the maximum), while 6 lowers the limit to 1844674407370955160 and
    // is refused.
    if (value > (UINT64_MAX - digit) / radix) return std::nullopt;
    value = value * radix + digit;
    any_digit = true;
  }
  // A bare prefix such as `0x` or `0b_` gets here without a digit.
  if (!any_digit) return std::nullopt;
  std::string_view suffix = text.substr(i);
  if (suffix.empty() || is_integer_suffix(suffix)) return value;
  return std::nullopt;
}

std::optional<TokenIndex> single_literal(const TokenStream& tokens, TokenRange range) {
  if (range.end > tokens.end()) return std::nullopt;
  // Peel invisible groups that span the whole range.
  while (range.size() >= 2 && tokens[range.begin].is_open(Delimiter::None) &&
         tokens[range.begin].partner + 1 == range.end) {
    range = TokenRange{range.begin + 1, range.end - 1};
  }
  // An empty group peels down to size 0 and is refused here, as is `-1`, which is two tokens.
  if (range.size() != 1 || !tokens[range.begin].is_literal()) return std::nullopt;
  return range.begin;
}

}  // namespace corvel::syntax
