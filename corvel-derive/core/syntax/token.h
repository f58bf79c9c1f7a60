// token.h — the token model: one flat vector of tokens, groups as matched open/close records.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/handles.h"

namespace corvel::syntax {

/// Index into the host's span table. 0 is the call site of the macro.
using SpanId = std::uint32_t;
inline constexpr SpanId kCallSite = 0;

/// A source range, given by the spans of its first and last token.
struct Span {
  SpanId first = kCallSite;
  SpanId last = kCallSite;

  static constexpr Span call_site() { return Span{}; }
  static constexpr Span of(SpanId id) { return Span{id, id}; }
};

enum class TokenKind : std::uint8_t { Ident, Punct, Literal, Open, Close };
enum class Delimiter : std::uint8_t { Paren, Brace, Bracket, None };

/// One token. Groups are an `Open` record, their content and a `Close` record; `partner`
/// links the two (absolute indexes within the owning stream).
struct Token {
  TokenKind kind = TokenKind::Ident;
  Delimiter delim = Delimiter::None;  // Open/Close only
  bool joint = false;                 // Punct only: the next punct continues this operator
  bool verbatim = false;              // identical to the host token behind `span`
  // None-delimited Open/Close: how to emit the invisible group, which the host does not keep
  // invisible when it rebuilds it. The parser decides where it knows the group's role;
  // otherwise the encoder keeps grouping unless that cannot matter.
  bool none_as_parens = false;  // emit as parentheses
  bool none_flatten = false;    // emit the content alone
  SpanId span = kCallSite;
  TokenIndex partner{};
  std::string_view text;  // Ident/Punct/Literal; empty for Open/Close

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_ident(std::string_view t) const { return kind == TokenKind::Ident && text == t; }
  bool is_punct(char c) const {
    return kind == TokenKind::Punct && text.size() == 1 && text[0] == c;
  }
  bool is_literal() const { return kind == TokenKind::Literal; }
  bool is_open() const { return kind == TokenKind::Open; }
  bool is_open(Delimiter d) const { return kind == TokenKind::Open && delim == d; }
  bool is_close() const { return kind == TokenKind::Close; }
};

/// Half-open range of token indexes [begin, end) into one stream.
struct TokenRange {
  TokenIndex begin;
  TokenIndex end;
  bool empty() const { return begin >= end; }
  std::uint32_t size() const { return empty() ? 0 : end - begin; }
};

/// Checks of the core's own invariants, never of user input. Debug builds print the message
/// and abort: without NDEBUG and without optimisation (the sanitizer test preset), or with the
/// debug C runtime (_DEBUG) for MSVC-style compilers. Every other build, the optimised one
/// Cargo makes for users above all, compiles them out. Override with -DCORVEL_DEBUG_CHECKS=0/1.
#ifndef CORVEL_DEBUG_CHECKS
#if defined(_MSC_VER) ? defined(_DEBUG) : !defined(NDEBUG) && !defined(__OPTIMIZE__)
#define CORVEL_DEBUG_CHECKS 1
#else
#define CORVEL_DEBUG_CHECKS 0
#endif
#endif
#define CORVEL_DEBUG_CHECK(condition, message)                                              \
  do {                                                                                      \
    if (CORVEL_DEBUG_CHECKS && !(condition)) ::corvel::syntax::debug_check_failed(message); \
  } while (false)
[[noreturn]] void debug_check_failed(const char* message);

/// Storage for token texts that are made rather than copied. Texts handed out stay valid
/// until the arena is cleared or destroyed.
class Arena {
 public:
  std::string_view store(std::string text);
  void clear() { strings_.clear(); }
  /// The arena for texts that live as long as the process (cached templates); safe to store
  /// into from several threads.
  static Arena& permanent();
  /// The arena of the innermost `ArenaScope` open on this thread. With none open that is a
  /// bug of the caller (a debug check); other builds then use a thread-wide arena that is
  /// never cleared, which no macro call reaches because the ABI entry opens its scope first.
  static Arena& current();
  /// True when an `ArenaScope` is open on this thread.
  static bool in_scope();

 private:
  friend class ArenaScope;
  std::deque<std::string> strings_;
  bool shared_ = false;  // the permanent arena: stores take a lock
};

/// Makes `arena` the thread's current arena for the scope's lifetime. One scope per macro
/// call: the ABI entry opens it around decoding, expanding and encoding, as do the tools and,
/// around each test, the core's tests; the texts of a call's tokens then live exactly as long
/// as the call. Scopes nest (a template lexed during a call opens one on the permanent arena)
/// and must close in reverse order on the thread that opened them (a debug check).
class ArenaScope {
 public:
  explicit ArenaScope(Arena& arena);
  ~ArenaScope();
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  Arena* arena_;
  Arena* previous_;
};

/// Copies `text` into the current arena and returns a view of the copy.
std::string_view intern(std::string text);

/// A growable, always index-addressable token sequence. Groups are opened and closed
/// explicitly; appending copies tokens and relinks their partners.
class TokenStream {
 public:
  TokenStream() = default;

  std::size_t size() const { return tokens_.size(); }
  bool empty() const { return tokens_.empty(); }
  const Token& operator[](std::size_t i) const { return tokens_[i]; }
  Token& operator[](std::size_t i) { return tokens_[i]; }
  /// The token behind a token index into this stream.
  const Token& operator[](TokenIndex i) const { return tokens_[i.value]; }
  Token& operator[](TokenIndex i) { return tokens_[i.value]; }
  const std::vector<Token>& tokens() const { return tokens_; }
  /// The index one past the last token: where the next one pushed will stand.
  TokenIndex end() const { return TokenIndex{static_cast<std::uint32_t>(tokens_.size())}; }
  TokenRange all() const { return TokenRange{TokenIndex{0}, end()}; }
  /// Makes room for `n` tokens in all, so that appending up to them does not reallocate.
  /// Grows geometrically: reserving the exact size each time would make building a large
  /// output from many small fragments quadratic.
  void reserve(std::size_t n) {
    const std::size_t doubled = 2 * tokens_.capacity();
    if (n > tokens_.capacity()) tokens_.reserve(n > doubled ? n : doubled);
  }

  /// Identifier with the given text (views must outlive the stream; use `intern` for made text).
  void push_ident(std::string_view text, SpanId span = kCallSite);
  /// One punct character.
  void push_punct(char c, bool joint = false, SpanId span = kCallSite);
  /// A multi-character operator such as `::` or `->`: a Joint chain ending in Alone.
  void push_op(std::string_view op, SpanId span = kCallSite);
  void push_literal(std::string_view text, SpanId span = kCallSite);
  /// Opens a group; must be matched by `close`.
  void open(Delimiter delim, SpanId span = kCallSite);
  /// Closes the innermost open group. Ignored when no group is open.
  void close(SpanId span = kCallSite);
  /// Appends a copy of one token; Open/Close copies open/close groups.
  void push(const Token& token);
  /// Appends copies of `other[range]`. Opens and closes act as `open`/`close` here, so a
  /// range may begin or end inside a group; a close with no group open is dropped.
  void append(const TokenStream& other, TokenRange range);
  void append(const TokenStream& other) { append(other, other.all()); }

  /// True when every opened group has been closed.
  bool balanced() const { return open_stack_.empty(); }
  /// Closes every group still open (used to repair streams before they are handed on).
  void close_all();

  /// Span of `range`: first token's span to last token's span; call site when empty.
  Span span_of(TokenRange range) const;

 private:
  // Closes the innermost open group with `close`, the record to store at index `at`: links it
  // and its open as partners and gives it the open's delimiter. A group must be open.
  Token link_close(Token close, TokenIndex at);

  std::vector<Token> tokens_;
  std::vector<TokenIndex> open_stack_;
};

/// Builders for single tokens, for use as template fragments.
Token make_ident(std::string_view text, SpanId span = kCallSite);
/// `text` is interned; `prefix_` + `number`, e.g. ("OFFSET", 3) gives `OFFSET_3`.
Token make_suffixed_ident(std::string_view name, std::uint64_t number, SpanId span = kCallSite);
/// An unsuffixed integer literal such as `0` or `2`.
Token make_int_literal(std::uint64_t value, SpanId span = kCallSite);
/// An integer literal with a type suffix, e.g. (2, "usize") gives `2usize`.
Token make_suffixed_int_literal(std::uint64_t value, std::string_view suffix,
                                SpanId span = kCallSite);
/// An ordinary string literal whose value is `value` (escaped here, the one place that does).
Token make_string_literal(std::string_view value, SpanId span = kCallSite);
/// A raw string literal r"value" (value must not contain `"`; falls back to escaping otherwise).
Token make_raw_string_literal(std::string_view value, SpanId span = kCallSite);

/// Escapes `value` into the text of an ordinary string literal, quotes included.
std::string escape_string_literal(std::string_view value);

/// Text without a leading `r#` (the name a raw identifier stands for).
std::string_view unraw(std::string_view ident_text);

}  // namespace corvel::syntax
