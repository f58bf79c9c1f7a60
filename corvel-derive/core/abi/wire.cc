// wire.cc — checked decoding and encoding of the C ABI's token records.
#include "abi/wire.h"

#include <string_view>

namespace corvel::abi {
namespace {

constexpr std::string_view kPunctChars = "!#$%&'*+,-./:;<=>?@^|~";

syntax::Error malformed(std::string_view what) {
  return syntax::Error{"corvel-derive: malformed token stream from the compiler bridge: " +
                           std::string(what),
                       syntax::Span::call_site()};
}

bool delimiter_of(std::uint8_t wire, syntax::Delimiter* out) {
  switch (wire) {
    case CV_DELIM_PAREN: *out = syntax::Delimiter::Paren; return true;
    case CV_DELIM_BRACE: *out = syntax::Delimiter::Brace; return true;
    case CV_DELIM_BRACKET: *out = syntax::Delimiter::Bracket; return true;
    case CV_DELIM_NONE: *out = syntax::Delimiter::None; return true;
    default: return false;
  }
}

std::uint8_t wire_delimiter(syntax::Delimiter d) {
  switch (d) {
    case syntax::Delimiter::Paren: return CV_DELIM_PAREN;
    case syntax::Delimiter::Brace: return CV_DELIM_BRACE;
    case syntax::Delimiter::Bracket: return CV_DELIM_BRACKET;
    case syntax::Delimiter::None: return CV_DELIM_NONE;
  }
  return CV_DELIM_NONE;
}

}  // namespace

syntax::Result<syntax::TokenStream> decode(const CvTokenStream& wire) {
  syntax::TokenStream out;
  if (wire.token_count == 0) return out;
  if (wire.tokens == nullptr) return malformed("null token array");
  if (wire.text == nullptr && wire.text_len != 0) return malformed("null text");
  std::vector<syntax::Delimiter> open;
  for (std::size_t i = 0; i < wire.token_count; ++i) {
    const CvToken& w = wire.tokens[i];
    if (w.text_offset > wire.text_len || w.text_len > wire.text_len - w.text_offset) {
      return malformed("text out of bounds");
    }
    std::string_view text(wire.text == nullptr ? "" : wire.text + w.text_offset, w.text_len);
    switch (w.kind) {
      case CV_TOKEN_IDENT:
        if (text.empty()) return malformed("empty identifier");
        out.push_ident(text, w.span);
        break;
      case CV_TOKEN_PUNCT:
        if (text.size() != 1 || kPunctChars.find(text[0]) == std::string_view::npos) {
          return malformed("bad punctuation");
        }
        out.push_punct(text[0], (w.flags & CV_FLAG_JOINT) != 0, w.span);
        break;
      case CV_TOKEN_LITERAL:
        if (text.empty()) return malformed("empty literal");
        out.push_literal(text, w.span);
        break;
      case CV_TOKEN_OPEN: {
        syntax::Delimiter d;
        if (!delimiter_of(w.delimiter, &d)) return malformed("bad delimiter");
        open.push_back(d);
        out.open(d, w.span);
        break;
      }
      case CV_TOKEN_CLOSE: {
        syntax::Delimiter d;
        if (!delimiter_of(w.delimiter, &d)) return malformed("bad delimiter");
        if (open.empty() || open.back() != d) return malformed("unbalanced group");
        open.pop_back();
        out.close(w.span);
        break;
      }
      default:
        return malformed("bad token kind");
    }
    out[out.size() - 1].verbatim = true;
  }
  if (!open.empty()) return malformed("unclosed group");
  return out;
}

namespace {

// Whether the invisible group opening at `open` must keep its grouping as parentheses:
// when the parser did not decide, grouping is kept unless the content is one token tree, a
// lifetime, or a visibility or attribute (where parentheses would not parse).
bool keeps_parens(const syntax::TokenStream& tokens, std::uint32_t open) {
  const syntax::Token& t = tokens[open];
  if (t.none_as_parens) return true;
  if (t.none_flatten) return false;
  std::uint32_t first = open + 1;
  std::uint32_t close = t.partner;
  if (first >= close) return false;
  std::uint32_t first_end = tokens[first].is_open() ? tokens[first].partner + 1 : first + 1;
  if (first_end == close) return false;
  if (tokens[first].is_punct('\'') && first + 2 == close) return false;
  if (tokens[first].is_ident("pub") || tokens[first].is_punct('#')) return false;
  return true;
}

}  // namespace

EncodedStream encode(const syntax::TokenStream& tokens) {
  EncodedStream out;
  out.tokens.reserve(tokens.size());
  // Per open invisible group: whether it was emitted as parentheses.
  std::vector<bool> none_parens;
  for (std::uint32_t index = 0; index < tokens.size(); ++index) {
    const syntax::Token& t = tokens[index];
    CvToken w{};
    w.span = t.span;
    switch (t.kind) {
      case syntax::TokenKind::Ident: w.kind = CV_TOKEN_IDENT; break;
      case syntax::TokenKind::Punct:
        w.kind = CV_TOKEN_PUNCT;
        if (t.joint) w.flags |= CV_FLAG_JOINT;
        break;
      case syntax::TokenKind::Literal: w.kind = CV_TOKEN_LITERAL; break;
      case syntax::TokenKind::Open:
      case syntax::TokenKind::Close:
        w.kind = t.kind == syntax::TokenKind::Open ? CV_TOKEN_OPEN : CV_TOKEN_CLOSE;
        if (t.delim == syntax::Delimiter::None) {
          bool parens;
          if (t.kind == syntax::TokenKind::Open) {
            parens = keeps_parens(tokens, index);
            none_parens.push_back(parens);
          } else {
            parens = !none_parens.empty() && none_parens.back();
            if (!none_parens.empty()) none_parens.pop_back();
          }
          if (!parens) continue;
          w.delimiter = CV_DELIM_PAREN;
        } else {
          w.delimiter = wire_delimiter(t.delim);
        }
        break;
    }
    if (t.verbatim && w.kind != CV_TOKEN_OPEN && w.kind != CV_TOKEN_CLOSE) {
      w.flags |= CV_FLAG_VERBATIM;
    }
    w.text_offset = static_cast<std::uint32_t>(out.text.size());
    w.text_len = static_cast<std::uint32_t>(t.text.size());
    out.text += t.text;
    out.tokens.push_back(w);
  }
  return out;
}

}  // namespace corvel::abi
