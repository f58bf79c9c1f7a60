// wire.cc — checked decoding and encoding of the C ABI's token records.
#include "abi/wire.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "syntax/keywords.h"
#include "syntax/punct.h"

namespace corvel::abi {
namespace {

syntax::Error malformed(std::string_view what) {
  return syntax::Error{
      "corvel-derive: malformed token stream from the compiler bridge: " + std::string(what),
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
        if (text.size() != 1 || !syntax::is_punct_char(text[0])) {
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
      default: return malformed("bad token kind");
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

namespace {

inline bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// An identifier the host's lexer reads back as the host's `Ident::new` (or `new_raw`) makes
// it: ASCII names only, since the host normalises others.
bool is_plain_ident(std::string_view t) {
  bool raw = t.size() > 2 && t[0] == 'r' && t[1] == '#';
  std::string_view name = raw ? t.substr(2) : t;
  if (name.empty() || !(is_ascii_alpha(name[0]) || name[0] == '_')) return false;
  for (char c : name) {
    if (!(is_ascii_alpha(c) || is_ascii_digit(c) || c == '_')) return false;
  }
  return !raw || !syntax::in_keyword_class<syntax::kNoRawForm>(name);
}

// A literal the host's lexer reads back as the host builds it from its record: a decimal
// integer with an integer suffix or none, or a string of printable ASCII whose escapes are
// all simple ones.
bool is_plain_literal(std::string_view t) {
  if (t.empty()) return false;
  if (is_ascii_digit(t[0])) {
    std::size_t end = 0;
    while (end < t.size() && (is_ascii_digit(t[end]) || t[end] == '_')) ++end;
    std::string_view suffix = t.substr(end);
    static constexpr std::string_view kSuffixes[] = {
        "", "u8", "u16", "u32", "u64", "u128", "usize", "i8", "i16", "i32", "i64", "i128", "isize"};
    for (std::string_view s : kSuffixes) {
      if (suffix == s) return true;
    }
    return false;
  }
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') return false;
  bool escaped = false;
  for (char c : t.substr(1, t.size() - 2)) {
    if (escaped) {
      if (std::string_view("\\\"'ntr0").find(c) == std::string_view::npos) return false;
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '"' || c < ' ' || c > '~') {
      return false;
    }
  }
  return !escaped;
}

// The core builds with -O1, which inlines only what is declared inline: these run per token.
inline std::string_view text_of(const EncodedStream& s, const CvToken& w) {
  return {s.text.data() + w.text_offset, w.text_len};
}

inline bool is_leaf(const CvToken& w) { return w.kind <= CV_TOKEN_LITERAL; }

}  // namespace

HostStream split_for_host(const EncodedStream& full) {
  const std::vector<CvToken>& records = full.tokens;
  const std::size_t n = records.size();
  // Per record: whether it goes into the merged text (groups: the whole group). A plain
  // array: std::vector<bool>'s bit proxies are calls at -O1.
  std::unique_ptr<bool[]> text = std::make_unique<bool[]>(n);
  for (std::size_t i = 0; i < n; ++i) {
    const CvToken& w = records[i];
    if (w.span != syntax::kCallSite) continue;
    std::string_view t = text_of(full, w);
    switch (w.kind) {
      case CV_TOKEN_IDENT: text[i] = is_plain_ident(t); break;
      case CV_TOKEN_PUNCT: text[i] = t.size() == 1; break;
      case CV_TOKEN_LITERAL: text[i] = is_plain_literal(t); break;
      case CV_TOKEN_OPEN: text[i] = w.delimiter != CV_DELIM_NONE; break;
      default: break;
    }
  }
  // Spacing. The host's lexer makes a punct joint only when another punct follows it
  // directly, so a joint punct stays in the text only before a punct of the text, and a
  // quote only as the start of a lifetime (`'a`). Pairs that would not lex as two puncts
  // (`//`, `/*`, `##`, a punct before a quote) stay records. Back to front, since each
  // decision depends on the record after it.
  for (std::size_t i = n; i-- > 0;) {
    const CvToken& w = records[i];
    if (!text[i] || w.kind != CV_TOKEN_PUNCT) continue;
    char c = text_of(full, w)[0];
    bool joint = (w.flags & CV_FLAG_JOINT) != 0;
    bool next_text = i + 1 < n && text[i + 1] && is_leaf(records[i + 1]);
    std::string_view next = next_text ? text_of(full, records[i + 1]) : std::string_view();
    bool keep;
    if (c == '\'') {
      keep =
          joint && next_text && records[i + 1].kind == CV_TOKEN_IDENT && next.substr(0, 2) != "r#";
    } else if (joint) {
      keep = next_text && records[i + 1].kind == CV_TOKEN_PUNCT && c != '#' && next[0] != '\'' &&
             !(c == '/' && (next[0] == '/' || next[0] == '*'));
    } else {
      keep = true;
    }
    if (!keep) text[i] = false;
  }
  // Front to back: what follows a built joint punct or a built quote is built too, so that
  // the host glues the two as it would any built pair.
  for (std::size_t i = 1; i < n; ++i) {
    const CvToken& prev = records[i - 1];
    if (!text[i] || text[i - 1] || prev.kind != CV_TOKEN_PUNCT) continue;
    bool quote = text_of(full, prev) == "'";
    if ((records[i].kind == CV_TOKEN_PUNCT && (prev.flags & CV_FLAG_JOINT) != 0) ||
        (records[i].kind == CV_TOKEN_IDENT && quote)) {
      text[i] = false;
    }
  }
  // A group goes into the text only when all of it does.
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < n; ++i) {
    const CvToken& w = records[i];
    bool built_child = false;
    if (w.kind == CV_TOKEN_OPEN) {
      open.push_back(i);
    } else if (w.kind == CV_TOKEN_CLOSE) {
      if (open.empty()) continue;
      std::size_t start = open.back();
      open.pop_back();
      text[i] = text[start];
      built_child = !text[start];
    } else {
      built_child = !text[i];
    }
    if (built_child && !open.empty()) text[open.back()] = false;
  }

  HostStream out;
  out.merged.reserve(full.text.size() + 2 * n);
  out.tokens.reserve(n / 2);
  out.text.reserve(full.text.size() / 2);
  bool in_piece = false;
  for (std::size_t i = 0; i < n; ++i) {
    const CvToken& w = records[i];
    if (!text[i]) {
      if (in_piece) {
        out.merged += ')';
        in_piece = false;
      }
      CvToken copy = w;
      std::string_view t = text_of(full, w);
      copy.text_offset = static_cast<std::uint32_t>(out.text.size());
      out.text += t;
      out.tokens.push_back(copy);
      continue;
    }
    if (!in_piece) {
      out.merged += '(';
      in_piece = true;
      CvToken piece{};
      piece.kind = CV_TOKEN_PIECE;
      out.tokens.push_back(piece);
    }
    switch (w.kind) {
      case CV_TOKEN_OPEN:
        out.merged += w.delimiter == CV_DELIM_PAREN   ? "( "
                      : w.delimiter == CV_DELIM_BRACE ? "{ "
                                                      : "[ ";
        break;
      case CV_TOKEN_CLOSE:
        out.merged += w.delimiter == CV_DELIM_PAREN   ? ") "
                      : w.delimiter == CV_DELIM_BRACE ? "} "
                                                      : "] ";
        break;
      default:
        out.merged += text_of(full, w);
        if ((w.flags & CV_FLAG_JOINT) == 0) out.merged += ' ';
        break;
    }
  }
  if (in_piece) out.merged += ')';
  return out;
}

}  // namespace corvel::abi
