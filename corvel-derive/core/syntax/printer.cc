// printer.cc — token streams as text in the canonical one-line form.
#include "syntax/printer.h"

#include <string_view>

namespace corvel::syntax {
namespace {

std::string_view open_text(Delimiter d) {
  switch (d) {
    case Delimiter::Paren: return "(";
    case Delimiter::Brace: return "{";
    case Delimiter::Bracket: return "[";
    case Delimiter::None: return {};
  }
  return {};
}

std::string_view close_text(Delimiter d) {
  switch (d) {
    case Delimiter::Paren: return ")";
    case Delimiter::Brace: return "}";
    case Delimiter::Bracket: return "]";
    case Delimiter::None: return {};
  }
  return {};
}

}  // namespace

std::string_view printed_text(const Token& t) {
  switch (t.kind) {
    case TokenKind::Ident:
    case TokenKind::Punct:
    case TokenKind::Literal: return t.text;
    case TokenKind::Open:
      return t.delim == Delimiter::None ? (t.none_as_parens ? "(" : "") : open_text(t.delim);
    case TokenKind::Close:
      return t.delim == Delimiter::None ? (t.none_as_parens ? ")" : "") : close_text(t.delim);
  }
  return {};
}

std::string print_tokens(const TokenStream& tokens, TokenRange range) {
  std::string out;
  bool glue = true;  // no space before the next token
  // Cuts an end past the stream back to its last token. A range that is then empty, or whose begin
  // lies past its end, gives an empty string.
  range.end = std::min(range.end, tokens.end());
  for (TokenIndex i = range.begin; i < range.end; ++i) {
    const Token& t = tokens[i];
    std::string_view text = printed_text(t);
    // Skipping before `glue` is touched lets an invisible delimiter leave no trace: there is no
    // doubled space, and a joint punct before it still attaches to the first token inside the
    // group.
    if (text.empty()) continue;
    if (!glue) out += ' ';
    out += text;
    // For `a`, a joint `:`, a lone `:` and `b` this gives `a :: b`: only the first colon
    // suppresses the space after it.
    glue = t.kind == TokenKind::Punct && t.joint;
  }
  return out;
}

std::string print_tokens(const TokenStream& tokens) { return print_tokens(tokens, tokens.all()); }

}  // namespace corvel::syntax
