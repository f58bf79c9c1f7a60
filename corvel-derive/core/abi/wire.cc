// wire.cc — checked decoding and encoding of the C ABI's token records.
#include "abi/wire.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "syntax/int_suffix.h"
#include "syntax/keywords.h"
#include "syntax/punct.h"

namespace corvel::abi {
namespace {

// An uninitialised array of `n` records or flags, freed with its scope: a unique_ptr to an
// array without <memory>, the heaviest standard header the core would otherwise parse.
// (std::vector<bool>'s bit proxies are calls at -O1; a vector of records would zero them.)
template <class T>
class Scratch {
 public:
  explicit Scratch(std::size_t n) : data_(new T[n]) {}
  ~Scratch() { delete[] data_; }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  T* get() const { return data_; }
  T& operator[](std::size_t i) const { return data_[i]; }

 private:
  T* data_;
};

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
bool keeps_parens(const syntax::TokenStream& tokens, syntax::TokenIndex open) {
  const syntax::Token& t = tokens[open];
  if (t.none_as_parens) return true;
  if (t.none_flatten) return false;
  const syntax::TokenIndex first = open + 1;
  const syntax::TokenIndex close = t.partner;
  if (first >= close) return false;
  const syntax::TokenIndex first_end =
      tokens[first].is_open() ? tokens[first].partner + 1 : first + 1;
  if (first_end == close) return false;
  if (tokens[first].is_punct('\'') && first + 2 == close) return false;
  if (tokens[first].is_ident("pub") || tokens[first].is_punct('#')) return false;
  return true;
}

// Writes to `w` the record of `tokens[index]` as the host gets it, except that `text_offset`
// is `index` (whose token has the text), not an offset into a text blob. False, with `w`
// unspecified, for the records of an invisible group that is dropped around its content.
inline bool record_of(const syntax::TokenStream& tokens, syntax::TokenIndex index, CvToken* w) {
  const syntax::Token& t = tokens[index];
  *w = CvToken{};
  w->span = t.span;
  w->text_offset = index.value;
  w->text_len = static_cast<std::uint32_t>(t.text.size());
  switch (t.kind) {
    case syntax::TokenKind::Ident: w->kind = CV_TOKEN_IDENT; break;
    case syntax::TokenKind::Punct:
      w->kind = CV_TOKEN_PUNCT;
      if (t.joint) w->flags |= CV_FLAG_JOINT;
      break;
    case syntax::TokenKind::Literal: w->kind = CV_TOKEN_LITERAL; break;
    case syntax::TokenKind::Open:
    case syntax::TokenKind::Close:
      w->kind = t.kind == syntax::TokenKind::Open ? CV_TOKEN_OPEN : CV_TOKEN_CLOSE;
      if (t.delim == syntax::Delimiter::None) {
        // A close decides as its open did; every close's partner is its open.
        const syntax::TokenIndex open = t.kind == syntax::TokenKind::Open ? index : t.partner;
        bool parens = open <= index && tokens[open].is_open(syntax::Delimiter::None) &&
                      keeps_parens(tokens, open);
        if (!parens) return false;
        w->delimiter = CV_DELIM_PAREN;
      } else {
        w->delimiter = wire_delimiter(t.delim);
      }
      return true;
  }
  if (t.verbatim) w->flags |= CV_FLAG_VERBATIM;
  return true;
}

}  // namespace

EncodedStream encode(const syntax::TokenStream& tokens) {
  EncodedStream out;
  out.tokens.resize(tokens.size());
  CvToken* w = out.tokens.data();
  for (syntax::TokenIndex index{0}; index < tokens.end(); ++index) {
    if (record_of(tokens, index, w)) ++w;
  }
  out.tokens.resize(static_cast<std::size_t>(w - out.tokens.data()));
  std::size_t size = 0;
  for (const CvToken& w : out.tokens) size += w.text_len;
  out.text.reserve(size);
  for (CvToken& w : out.tokens) {
    std::string_view text = tokens[w.text_offset].text;
    w.text_offset = static_cast<std::uint32_t>(out.text.size());
    out.text += text;
  }
  return out;
}

namespace {

inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Characters of an ASCII identifier, looked up: the check runs on every identifier.
constexpr struct IdentChars {
  bool continues[256] = {};
  constexpr IdentChars() {
    for (int c = 0; c < 256; ++c) {
      continues[c] =
          (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
  }
} kIdentChars;

// Characters a string literal holds as they are: printable ASCII but the quote and the
// backslash. Messages make string literals of some length.
constexpr struct LiteralChars {
  bool plain[256] = {};
  constexpr LiteralChars() {
    for (int c = ' '; c <= '~'; ++c) plain[c] = c != '"' && c != '\\';
  }
} kLiteralChars;

// An identifier the host's lexer reads back as the host's `Ident::new` (or `new_raw`) makes
// it: ASCII names only, since the host normalises others.
bool is_plain_ident(std::string_view t) {
  bool raw = t.size() > 2 && t[0] == 'r' && t[1] == '#';
  std::string_view name = raw ? t.substr(2) : t;
  if (name.empty() || is_ascii_digit(name[0])) return false;
  for (char c : name) {
    if (!kIdentChars.continues[static_cast<unsigned char>(c)]) return false;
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
    return suffix.empty() || syntax::is_integer_suffix(suffix);
  }
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') return false;
  for (std::size_t k = 1; k + 1 < t.size(); ++k) {
    if (kLiteralChars.plain[static_cast<unsigned char>(t[k])]) continue;
    // Anything else must be a simple escape whose character is still inside the quotes.
    if (t[k] != '\\' || k + 2 >= t.size()) return false;
    char e = t[++k];
    if (!(e == '\\' || e == '"' || e == '\'' || e == 'n' || e == 't' || e == 'r' || e == '0')) {
      return false;
    }
  }
  return true;
}

inline bool is_leaf(const CvToken& w) { return w.kind <= CV_TOKEN_LITERAL; }

// Records and their texts, wherever the texts are kept.
struct EncodedTexts {
  const EncodedStream& stream;
  std::string_view operator()(const CvToken& w) const {
    return {stream.text.data() + w.text_offset, w.text_len};
  }
};
struct TokenTexts {
  const syntax::TokenStream& tokens;
  std::string_view operator()(const CvToken& w) const { return tokens[w.text_offset].text; }
};

// Whether the record `w` goes into the merged text, given the record after it (`next`, null
// at the end) and that record's decision; groups are settled afterwards. The host's
// lexer makes a punct joint only when another punct follows it directly, so a joint punct
// stays in the text only before a punct of the text, and a quote only as the start of a
// lifetime (`'a`). Pairs that would not lex as two puncts (`//`, `/*`, `##`, a punct before
// a quote) stay records.
template <typename TextOf>
inline bool in_text(const CvToken& w, const CvToken* next, bool next_in_text, TextOf text_of) {
  if (w.span != syntax::kCallSite) return false;
  switch (w.kind) {
    case CV_TOKEN_IDENT: return is_plain_ident(text_of(w));
    case CV_TOKEN_LITERAL: return is_plain_literal(text_of(w));
    case CV_TOKEN_OPEN: return w.delimiter != CV_DELIM_NONE;
    case CV_TOKEN_PUNCT: {
      std::string_view t = text_of(w);
      if (t.size() != 1) return false;
      char c = t[0];
      bool joint = (w.flags & CV_FLAG_JOINT) != 0;
      bool next_text = next != nullptr && next_in_text && is_leaf(*next);
      std::string_view after = next_text ? text_of(*next) : std::string_view();
      if (c == '\'') {
        return joint && next_text && next->kind == CV_TOKEN_IDENT && after.substr(0, 2) != "r#";
      }
      if (joint) {
        return next_text && next->kind == CV_TOKEN_PUNCT && c != '#' && after[0] != '\'' &&
               !(c == '/' && (after[0] == '/' || after[0] == '*'));
      }
      return true;
    }
    default: return false;
  }
}

// Settles the groups of `n` records whose own `in_text` decisions are in `text`: a group
// goes into the text only when all of it does.
void settle_groups(const CvToken* records, std::size_t n, bool* text) {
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
}

// A run of the merged text costs the host about what eight identifiers or puncts built one by
// one cost (a piece record, a group to unwrap, one more stream to join): shorter runs of them
// are built as records instead. Literals stay in the text, being dearer to build.
constexpr std::size_t kShortestRun = 8;

// Takes out of the text the runs of identifiers and puncts too short to pay for themselves.
// A run with neither a group nor a literal is all leaves, so nothing else in the text depends
// on it: the records on both sides of it are built.
void build_short_runs(const CvToken* records, std::size_t n, bool* text) {
  std::size_t i = 0;
  while (i < n) {
    if (!text[i]) {
      ++i;
      continue;
    }
    std::size_t end = i;
    bool cheap = true;
    while (end < n && text[end]) {
      cheap = cheap && (records[end].kind == CV_TOKEN_IDENT || records[end].kind == CV_TOKEN_PUNCT);
      ++end;
    }
    if (cheap && end - i < kShortestRun) {
      for (std::size_t k = i; k < end; ++k) text[k] = false;
    }
    i = end;
  }
}

// The `HostStream` of `n` records with their decisions in `text`, groups settled (texts
// given by `text_of`, `text_size` bytes in all); the records it keeps get offsets into the
// stream's own text.
template <typename TextOf>
HostStream split(const CvToken* records, std::size_t n, bool* text, std::size_t text_size,
                 TextOf text_of) {
  build_short_runs(records, n, text);
  // The texts are written through raw pointers into buffers of sizes no output exceeds
  // (each record adds at most its text and two characters to the merged text, each piece
  // two), then cut to what was written.
  HostStream out;
  out.tokens.reserve(n);
  out.text.resize(text_size);
  out.merged.resize(text_size + 4 * n);
  char* const text_begin = out.text.data();
  char* text_end = text_begin;
  char* merged = out.merged.data();
  const char* const merged_begin = merged;
  bool in_piece = false;
  for (std::size_t i = 0; i < n; ++i) {
    const CvToken& w = records[i];
    // What follows a built joint punct or a built quote is built too, so that the host glues
    // the two as it would any built pair. Both are leaves of one group, which the built punct
    // already keeps out of the text.
    if (i > 0 && text[i] && !text[i - 1] && records[i - 1].kind == CV_TOKEN_PUNCT) {
      const CvToken& prev = records[i - 1];
      if ((w.kind == CV_TOKEN_PUNCT && (prev.flags & CV_FLAG_JOINT) != 0) ||
          (w.kind == CV_TOKEN_IDENT && text_of(prev) == "'")) {
        text[i] = false;
      }
    }
    if (!text[i]) {
      if (in_piece) {
        *merged++ = ')';
        in_piece = false;
      }
      std::string_view t = text_of(w);
      out.tokens.push_back(w);
      out.tokens.back().text_offset = static_cast<std::uint32_t>(text_end - text_begin);
      if (!t.empty()) std::memcpy(text_end, t.data(), t.size());
      text_end += t.size();
      continue;
    }
    if (!in_piece) {
      *merged++ = '(';
      in_piece = true;
      out.tokens.push_back(CvToken{CV_TOKEN_PIECE, 0, 0, 0, 0, 0, 0});
    }
    switch (w.kind) {
      case CV_TOKEN_OPEN:
        *merged++ = w.delimiter == CV_DELIM_PAREN ? '(' : w.delimiter == CV_DELIM_BRACE ? '{' : '[';
        *merged++ = ' ';
        break;
      case CV_TOKEN_CLOSE:
        *merged++ = w.delimiter == CV_DELIM_PAREN ? ')' : w.delimiter == CV_DELIM_BRACE ? '}' : ']';
        *merged++ = ' ';
        break;
      default: {
        std::string_view t = text_of(w);
        if (t.size() == 1) {
          *merged++ = t[0];
        } else {
          std::memcpy(merged, t.data(), t.size());
          merged += t.size();
        }
        if ((w.flags & CV_FLAG_JOINT) == 0) *merged++ = ' ';
        break;
      }
    }
  }
  if (in_piece) *merged++ = ')';
  out.text.resize(static_cast<std::size_t>(text_end - text_begin));
  out.merged.resize(static_cast<std::size_t>(merged - merged_begin));
  return out;
}

}  // namespace

HostStream split_for_host(const EncodedStream& full) {
  const std::vector<CvToken>& records = full.tokens;
  const std::size_t n = records.size();
  // Per record: whether it goes into the merged text (groups: the whole group). Back to
  // front, since each decision depends on the record after it.
  Scratch<bool> text(n);
  std::size_t text_size = 0;
  EncodedTexts text_of{full};
  for (std::size_t i = n; i-- > 0;) {
    text_size += records[i].text_len;
    const CvToken* next = i + 1 < n ? &records[i + 1] : nullptr;
    text[i] = in_text(records[i], next, next != nullptr && text[i + 1], text_of);
  }
  settle_groups(records.data(), n, text.get());
  return split(records.data(), n, text.get(), text_size, text_of);
}

HostStream to_host(const syntax::TokenStream& tokens) {
  // As `split_for_host(encode(tokens))`, with the records made back to front in the same
  // pass as their decisions: they fill the end of `records`, from `first` on. The groups are
  // settled in that pass too: a group goes into the text when its open does and no record
  // inside it is built, which `built` counts (a built group counting once, at its open).
  const auto n = static_cast<std::uint32_t>(tokens.size());
  Scratch<CvToken> records(n);
  Scratch<bool> text(n);
  std::size_t text_size = 0;
  TokenTexts text_of{tokens};
  struct Entered {
    std::uint32_t close;
    std::uint32_t built;  // `built` when the group was entered, at its close
  };
  std::vector<Entered> entered;  // innermost last
  std::uint32_t built = 0;
  bool matched = true;
  std::uint32_t first = n;
  for (syntax::TokenIndex index = tokens.end(); index-- > syntax::TokenIndex{0};) {
    CvToken* w = &records[first - 1];
    if (!record_of(tokens, index, w)) continue;
    --first;
    text_size += w->text_len;
    const CvToken* next = first + 1 < n ? w + 1 : nullptr;
    bool in = in_text(*w, next, next != nullptr && text[first + 1], text_of);
    if (w->kind == CV_TOKEN_CLOSE) {
      // Decided with its open.
      entered.push_back(Entered{first, built});
      text[first] = false;
      continue;
    }
    if (w->kind == CV_TOKEN_OPEN && !entered.empty()) {
      in = in && built == entered.back().built;
      text[entered.back().close] = in;
      entered.pop_back();
    } else if (w->kind == CV_TOKEN_OPEN) {
      matched = false;
    }
    text[first] = in;
    built += in ? 0 : 1;
  }
  // A stream with a group left open (the ABI closes them all first) has its groups settled
  // front to back, as `split_for_host` does, from the records' own decisions.
  if (!matched || !entered.empty()) {
    for (std::uint32_t k = first; k < n; ++k) {
      if (records[k].kind == CV_TOKEN_OPEN) {
        text[k] = in_text(records[k], nullptr, false, text_of);
      } else if (records[k].kind == CV_TOKEN_CLOSE) {
        text[k] = false;
      }
    }
    settle_groups(records.get() + first, n - first, text.get() + first);
  }
  return split(records.get() + first, n - first, text.get() + first, text_size, text_of);
}

}  // namespace corvel::abi
