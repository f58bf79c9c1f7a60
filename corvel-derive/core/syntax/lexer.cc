// lexer.cc — Rust source text to tokens in one linear pass, groups kept as flat records.
#include "syntax/lexer.h"

#include <optional>
#include <utility>

#include "syntax/keywords.h"
#include "syntax/punct.h"

namespace corvel::syntax {
namespace {

// Raw strings may be delimited by at most this many `#`, as the compiler allows.
constexpr std::size_t kMaxRawHashes = 255;

bool is_ascii_alpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_ascii_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Non-ASCII Pattern_White_Space code points.
bool is_unicode_space(char32_t cp) {
  return cp == 0x85 || cp == 0x200E || cp == 0x200F || cp == 0x2028 || cp == 0x2029;
}

struct Decoded {
  char32_t cp = 0;
  std::uint32_t len = 0;  // 0: not valid UTF-8
};

Decoded decode_utf8(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) -> unsigned char {
    return k < s.size() ? static_cast<unsigned char>(s[k]) : 0;
  };
  auto cont = [&](std::size_t k) { return (byte(k) & 0xC0) == 0x80; };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, 1};
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(i + 1)) {
    return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (byte(i + 1) & 0x3F)), 2};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF && cont(i + 1) && cont(i + 2)) {
    char32_t cp = ((b0 & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
    char32_t cp = ((b0 & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) |
                  (byte(i + 3) & 0x3F);
    if (cp < 0x10000 || cp > 0x10FFFF) return {};
    return {cp, 4};
  }
  return {};
}

// A place in the source: byte offset plus the 1-based line and column of the character there.
struct Mark {
  std::uint32_t offset = 0;
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};

// "unexpected character `\`", with control characters written as their code.
std::string describe_unexpected(unsigned char c) {
  if (c < 0x20 || c == 0x7f) {
    static const char kHex[] = "0123456789ABCDEF";
    return std::string("unexpected character U+00") + kHex[c >> 4] + kHex[c & 0xF];
  }
  return std::string("unexpected character `") + static_cast<char>(c) + "`";
}

SourcePos pos_between(Mark from, Mark to) {
  return SourcePos{from.line, from.column, to.line, to.column, from.offset, to.offset};
}

class Lexer {
 public:
  Lexer(std::string_view source, LexOptions options) : src_(source), options_(options) {}

  Result<LexedSource, LexError> run();

 private:
  // The byte at `k`, or 0 past the end (no test below compares with 0, so a NUL in the
  // source is never mistaken for the end or the end for a character).
  unsigned char at(std::size_t k) const {
    return k < src_.size() ? static_cast<unsigned char>(src_[k]) : 0;
  }
  bool has(std::size_t k) const { return k < src_.size(); }
  std::size_t offset() const { return here_.offset; }

  // Moves the cursor forward by `bytes`, keeping line and column (counted in characters).
  void advance(std::size_t bytes);
  void advance_to(std::size_t offset) { advance(offset - here_.offset); }

  // True when an identifier may start / continue with the character at byte `k`;
  // `len` receives its length in bytes.
  bool ident_start_at(std::size_t k, std::uint32_t* len) const;
  bool ident_continue_at(std::size_t k, std::uint32_t* len) const;
  // End offset of the identifier characters starting at `k` (which must start one).
  std::size_t ident_end(std::size_t k) const;

  void fail(std::string message, Mark from, Mark to);
  void fail_here(std::string message);

  // The span of the token about to be pushed, its position from `from` to `to` recorded;
  // the call site when spans are not recorded.
  SpanId next_span(Mark from, Mark to);
  void push(TokenKind kind, std::string_view text, Mark from, bool joint = false);
  void push_group_open(Delimiter delim);
  void push_group_close(Delimiter delim, char c);

  void lex_line_comment();
  void lex_block_comment();
  void push_doc(bool inner, std::string_view text, Mark from);
  void lex_ident();
  void lex_number();
  // Ordinary, byte and C strings: `prefix` bytes then the opening quote.
  void lex_string(std::size_t prefix);
  // Raw strings: `prefix` bytes (`r`, `br`, `cr`), then hashes and the opening quote.
  void lex_raw_string(std::size_t prefix);
  // Character and byte literals: `prefix` bytes (0 or 1) then the opening quote.
  void lex_char(std::size_t prefix);
  void lex_lifetime_or_char();
  void lex_punct();
  // Consumes a literal suffix (an identifier directly after the literal), if any.
  void lex_suffix();
  // Offset of the hashes-and-quote part of a raw string at `k`, if one starts there.
  std::optional<std::size_t> raw_string_hashes(std::size_t k) const;

  std::string_view src_;
  LexOptions options_;
  Mark here_;
  LexedSource out_;
  std::optional<LexError> error_;
  // Open groups: delimiter and where it was opened.
  std::vector<std::pair<Delimiter, Mark>> groups_;
};

void Lexer::advance(std::size_t bytes) {
  for (std::size_t k = 0; k < bytes && here_.offset < src_.size(); ++k) {
    auto c = static_cast<unsigned char>(src_[here_.offset]);
    ++here_.offset;
    if (c == '\n') {
      ++here_.line;
      here_.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++here_.column;
    }
  }
}

bool Lexer::ident_start_at(std::size_t k, std::uint32_t* len) const {
  unsigned char c = at(k);
  if (!has(k)) return false;
  if (c < 0x80) {
    *len = 1;
    return is_ascii_alpha(c) || c == '_';
  }
  Decoded d = decode_utf8(src_, k);
  if (d.len == 0 || is_unicode_space(d.cp)) return false;
  *len = d.len;
  return true;
}

bool Lexer::ident_continue_at(std::size_t k, std::uint32_t* len) const {
  if (is_digit(at(k))) {
    *len = 1;
    return true;
  }
  return ident_start_at(k, len);
}

std::size_t Lexer::ident_end(std::size_t k) const {
  std::uint32_t len = 0;
  while (ident_continue_at(k, &len)) k += len;
  return k;
}

void Lexer::fail(std::string message, Mark from, Mark to) {
  if (error_) return;
  error_ = LexError{std::move(message), pos_between(from, to)};
}

void Lexer::fail_here(std::string message) {
  Mark from = here_;
  Decoded d = decode_utf8(src_, here_.offset);
  advance(d.len == 0 ? 1 : d.len);
  fail(std::move(message), from, here_);
}

SpanId Lexer::next_span(Mark from, Mark to) {
  if (!options_.record_spans) return kCallSite;
  out_.positions.push_back(pos_between(from, to));
  return options_.first_span + static_cast<SpanId>(out_.tokens.size());
}

void Lexer::push(TokenKind kind, std::string_view text, Mark from, bool joint) {
  out_.tokens.push(
      Token{.kind = kind, .joint = joint, .span = next_span(from, here_), .text = text});
}

void Lexer::push_group_open(Delimiter delim) {
  Mark from = here_;
  advance(1);
  out_.tokens.open(delim, next_span(from, here_));
  groups_.emplace_back(delim, from);
}

void Lexer::push_group_close(Delimiter delim, char c) {
  Mark from = here_;
  advance(1);
  if (groups_.empty()) {
    return fail(std::string("unexpected closing delimiter `") + c + "`", from, here_);
  }
  if (groups_.back().first != delim) {
    return fail(std::string("mismatched closing delimiter `") + c + "`", from, here_);
  }
  groups_.pop_back();
  out_.tokens.close(next_span(from, here_));
}

void Lexer::push_doc(bool inner, std::string_view text, Mark from) {
  // Every generated token takes the position of the whole comment.
  const Mark to = here_;
  auto add = [&](TokenKind kind, std::string_view t, Delimiter delim) {
    out_.tokens.push(Token{.kind = kind, .delim = delim, .span = next_span(from, to), .text = t});
  };
  add(TokenKind::Punct, "#", Delimiter::None);
  if (inner) add(TokenKind::Punct, "!", Delimiter::None);
  add(TokenKind::Open, {}, Delimiter::Bracket);
  add(TokenKind::Ident, "doc", Delimiter::None);
  add(TokenKind::Punct, "=", Delimiter::None);
  add(TokenKind::Literal, intern(escape_string_literal(text)), Delimiter::None);
  add(TokenKind::Close, {}, Delimiter::Bracket);
}

void Lexer::lex_line_comment() {
  Mark from = here_;
  std::size_t start = offset();
  std::size_t end = src_.find('\n', start);
  if (end == std::string_view::npos) end = src_.size();
  // `///` (but not `////`) and `//!` are doc comments.
  bool outer = at(start + 2) == '/' && at(start + 3) != '/';
  bool inner = at(start + 2) == '!';
  advance_to(end);
  if (!outer && !inner) return;
  std::size_t text_end = end;
  if (text_end > start + 3 && src_[text_end - 1] == '\r') --text_end;
  push_doc(inner, src_.substr(start + 3, text_end - (start + 3)), from);
}

void Lexer::lex_block_comment() {
  Mark from = here_;
  std::size_t start = offset();
  // `/**` (but not `/***` or the empty `/**/`) and `/*!` are doc comments.
  bool outer = at(start + 2) == '*' && at(start + 3) != '*' && at(start + 3) != '/';
  bool inner = at(start + 2) == '!';
  std::size_t k = start + 2;
  std::size_t depth = 1;
  while (k < src_.size()) {
    if (at(k) == '/' && at(k + 1) == '*') {
      ++depth;
      k += 2;
    } else if (at(k) == '*' && at(k + 1) == '/') {
      k += 2;
      if (--depth == 0) break;
    } else {
      ++k;
    }
  }
  if (depth != 0) {
    advance_to(src_.size());
    return fail("unterminated block comment", from, here_);
  }
  advance_to(k);
  if (!outer && !inner) return;
  push_doc(inner, src_.substr(start + 3, k - 2 - (start + 3)), from);
}

void Lexer::lex_ident() {
  Mark from = here_;
  std::size_t start = offset();
  std::uint32_t len = 0;
  // `r#name` is one raw identifier token.
  if (at(start) == 'r' && at(start + 1) == '#' && ident_start_at(start + 2, &len)) {
    std::size_t end = ident_end(start + 2);
    std::string_view name = src_.substr(start + 2, end - start - 2);
    advance_to(end);
    if (in_keyword_class<kNoRawForm>(name)) {
      return fail("`r#" + std::string(name) + "` cannot be a raw identifier", from, here_);
    }
    return push(TokenKind::Ident, src_.substr(start, end - start), from);
  }
  std::size_t end = ident_end(start);
  advance_to(end);
  push(TokenKind::Ident, src_.substr(start, end - start), from);
}

void Lexer::lex_suffix() {
  std::uint32_t len = 0;
  if (ident_start_at(offset(), &len)) advance_to(ident_end(offset()));
}

void Lexer::lex_number() {
  Mark from = here_;
  std::size_t start = offset();
  std::size_t k = start;
  unsigned char radix = at(k + 1);
  if (at(k) == '0' && (radix == 'x' || radix == 'o' || radix == 'b')) {
    k += 2;
    auto digit = [&](unsigned char c) {
      if (radix == 'x') return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      // Like the compiler, take every decimal digit here; out-of-range ones are its error.
      return is_digit(c);
    };
    while (digit(at(k)) || at(k) == '_') ++k;
    advance_to(k);
    lex_suffix();
    return push(TokenKind::Literal, src_.substr(start, offset() - start), from);
  }
  while (is_digit(at(k)) || at(k) == '_') ++k;
  std::uint32_t len = 0;
  bool fraction_only = false;
  // `1.5` and `1.` are floats; `1..2` is a range and `1.foo` a method call.
  if (at(k) == '.' && at(k + 1) != '.' && !ident_start_at(k + 1, &len)) {
    ++k;
    if (is_digit(at(k))) {
      while (is_digit(at(k)) || at(k) == '_') ++k;
    } else {
      fraction_only = true;
    }
  }
  if (!fraction_only && (at(k) == 'e' || at(k) == 'E')) {
    std::size_t e = k + 1;
    if (at(e) == '+' || at(e) == '-') ++e;
    if (is_digit(at(e)) || at(e) == '_') {
      k = e;
      while (is_digit(at(k)) || at(k) == '_') ++k;
    }
  }
  advance_to(k);
  if (!fraction_only) lex_suffix();
  push(TokenKind::Literal, src_.substr(start, offset() - start), from);
}

void Lexer::lex_string(std::size_t prefix) {
  Mark from = here_;
  std::size_t start = offset();
  std::size_t k = start + prefix + 1;
  while (k < src_.size() && at(k) != '"') {
    // An escape protects the next byte (`\"`, `\\`); longer escapes hold no quotes.
    k += at(k) == '\\' ? 2 : 1;
  }
  if (k >= src_.size()) {
    advance_to(src_.size());
    return fail("unterminated string literal", from, here_);
  }
  advance_to(k + 1);
  lex_suffix();
  push(TokenKind::Literal, src_.substr(start, offset() - start), from);
}

std::optional<std::size_t> Lexer::raw_string_hashes(std::size_t k) const {
  std::size_t e = k;
  while (at(e) == '#') ++e;
  if (at(e) == '"') return k;
  return std::nullopt;
}

void Lexer::lex_raw_string(std::size_t prefix) {
  Mark from = here_;
  std::size_t start = offset();
  std::size_t k = start + prefix;
  std::size_t hashes = 0;
  while (at(k) == '#') {
    ++hashes;
    ++k;
  }
  if (hashes > kMaxRawHashes) {
    advance_to(k);
    return fail("too many `#` in raw string delimiter (at most 255)", from, here_);
  }
  // `k` is at the opening quote (checked by the caller).
  ++k;
  while (true) {
    std::size_t quote = src_.find('"', k);
    if (quote == std::string_view::npos) {
      advance_to(src_.size());
      return fail("unterminated raw string literal", from, here_);
    }
    std::size_t e = quote + 1;
    std::size_t seen = 0;
    while (seen < hashes && at(e) == '#') {
      ++seen;
      ++e;
    }
    if (seen == hashes) {
      advance_to(e);
      break;
    }
    k = quote + 1;
  }
  lex_suffix();
  push(TokenKind::Literal, src_.substr(start, offset() - start), from);
}

void Lexer::lex_char(std::size_t prefix) {
  Mark from = here_;
  std::size_t start = offset();
  std::size_t k = start + prefix + 1;
  if (at(k) == '\\') {
    // Skip the escaped character, then the rest of a longer escape (`\x41`, `\u{1F600}`).
    k += 2;
    while (has(k) && at(k) != '\'' && at(k) != '\n') ++k;
  } else if (at(k) == '\'') {
    advance_to(k + 1);
    return fail("empty character literal", from, here_);
  } else if (has(k)) {
    Decoded d = decode_utf8(src_, k);
    k += d.len == 0 ? 1 : d.len;
  }
  if (at(k) != '\'') {
    advance_to(k);
    return fail("unterminated character literal", from, here_);
  }
  advance_to(k + 1);
  lex_suffix();
  push(TokenKind::Literal, src_.substr(start, offset() - start), from);
}

void Lexer::lex_lifetime_or_char() {
  std::size_t start = offset();
  std::size_t k = start + 1;
  std::uint32_t len = 0;
  // `'a'` is a character; `'a` (no closing quote right after one character) a lifetime.
  bool lifetime = false;
  if (ident_start_at(k, &len)) {
    lifetime = at(k + len) != '\'';
  }
  if (!lifetime) return lex_char(0);
  Mark from = here_;
  advance(1);
  push(TokenKind::Punct, src_.substr(start, 1), from, /*joint=*/true);
  Mark name_from = here_;
  std::size_t end = ident_end(k);
  advance_to(end);
  if (at(end) == '\'') {
    advance(1);
    return fail("character literal may only contain one codepoint", from, here_);
  }
  push(TokenKind::Ident, src_.substr(k, end - k), name_from);
}

void Lexer::lex_punct() {
  Mark from = here_;
  std::size_t start = offset();
  advance(1);
  // Joint when another operator character follows directly; a `'` starts a lifetime or a
  // character and `//`, `/*` a comment, and none of those continue an operator.
  unsigned char next = at(start + 1);
  bool joint = is_punct_char(next) && next != '\'' &&
               !(next == '/' && (at(start + 2) == '/' || at(start + 2) == '*'));
  push(TokenKind::Punct, src_.substr(start, 1), from, joint);
}

Result<LexedSource, LexError> Lexer::run() {
  while (!error_ && offset() < src_.size()) {
    std::size_t k = offset();
    unsigned char c = at(k);
    if (is_ascii_space(c)) {
      advance(1);
      continue;
    }
    if (c >= 0x80) {
      Decoded d = decode_utf8(src_, k);
      if (d.len == 0) {
        fail_here("invalid UTF-8 in source");
        break;
      }
      if (is_unicode_space(d.cp)) {
        advance(d.len);
        continue;
      }
      lex_ident();
      continue;
    }
    if (c == '/' && at(k + 1) == '/') {
      lex_line_comment();
      continue;
    }
    if (c == '/' && at(k + 1) == '*') {
      lex_block_comment();
      continue;
    }
    if (is_ascii_alpha(c) || c == '_') {
      unsigned char c1 = at(k + 1);
      if (c == 'r' && raw_string_hashes(k + 1)) {
        lex_raw_string(1);
      } else if ((c == 'b' || c == 'c') && c1 == 'r' && raw_string_hashes(k + 2)) {
        lex_raw_string(2);
      } else if ((c == 'b' || c == 'c') && c1 == '"') {
        lex_string(1);
      } else if (c == 'b' && c1 == '\'') {
        lex_char(1);
      } else {
        lex_ident();
      }
      continue;
    }
    if (is_digit(c)) {
      lex_number();
      continue;
    }
    switch (c) {
      case '"': lex_string(0); continue;
      case '\'': lex_lifetime_or_char(); continue;
      case '(': push_group_open(Delimiter::Paren); continue;
      case '[': push_group_open(Delimiter::Bracket); continue;
      case '{': push_group_open(Delimiter::Brace); continue;
      case ')': push_group_close(Delimiter::Paren, ')'); continue;
      case ']': push_group_close(Delimiter::Bracket, ']'); continue;
      case '}': push_group_close(Delimiter::Brace, '}'); continue;
      default: break;
    }
    if (is_punct_char(c)) {
      lex_punct();
      continue;
    }
    fail_here(describe_unexpected(c));
  }
  if (!error_ && !groups_.empty()) {
    auto [delim, mark] = groups_.back();
    char c = delim == Delimiter::Paren ? '(' : delim == Delimiter::Bracket ? '[' : '{';
    Mark to = mark;
    ++to.offset;
    ++to.column;
    fail(std::string("unclosed delimiter `") + c + "`", mark, to);
  }
  if (error_) return std::move(*error_);
  return std::move(out_);
}

}  // namespace

Result<LexedSource, LexError> lex(std::string_view source, LexOptions options) {
  return Lexer(source, options).run();
}

}  // namespace corvel::syntax
