// token.cc — token streams, the text arena and the single-token builders.
#include "syntax/token.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "syntax/punct.h"

namespace corvel::syntax {
namespace {

// Null while no scope is open on this thread. Only ArenaScope writes it.
thread_local Arena* current_arena = nullptr;

}  // namespace

void debug_check_failed(const char* message) {
  std::fprintf(stderr, "corvel-derive: internal check failed: %s\n", message);
  std::abort();
}

std::string_view Arena::store(std::string text) {
  if (!shared_) {
    strings_.push_back(std::move(text));
    // The view points into the deque's element. Adding at the end of a deque never moves existing
    // elements, so earlier views stay valid; in a vector, growth would move short strings along
    // with their inline characters.
    return strings_.back();
  }
  // Templates are lexed on first use, which two threads may reach at once for two templates.
  static std::mutex mutex;
  // Held across both the push and `back()`, since a store by another thread in between would make
  // `back()` name that thread's string.
  std::lock_guard<std::mutex> lock(mutex);
  strings_.push_back(std::move(text));
  return strings_.back();
}

Arena& Arena::permanent() {
  // Never destroyed: templates outlive static destructors.
  static Arena* const kArena = [] {
    auto* arena = new Arena();
    // Set inside the static's initializer, which runs once while other threads wait, so no store
    // can see the permanent arena without its lock flag.
    arena->shared_ = true;
    return arena;
  }();
  return *kArena;
}

Arena& Arena::current() {
  if (current_arena != nullptr) return *current_arena;
  CORVEL_DEBUG_CHECK(false, "a token text was made outside every ArenaScope");
  thread_local Arena unscoped;
  return unscoped;
}

bool Arena::in_scope() { return current_arena != nullptr; }

ArenaScope::ArenaScope(Arena& arena) : arena_(&arena), previous_(current_arena) {
  current_arena = &arena;
}

ArenaScope::~ArenaScope() {
  CORVEL_DEBUG_CHECK(current_arena == arena_,
                     "ArenaScopes closed out of order or on another thread");
  // The outermost scope restores null, after which `in_scope` is false again.
  current_arena = previous_;
}

std::string_view intern(std::string text) { return Arena::current().store(std::move(text)); }

namespace {

Token literal(std::string_view text, SpanId span) {
  return Token{.kind = TokenKind::Literal, .span = span, .text = text};
}

}  // namespace

void TokenStream::push_ident(std::string_view text, SpanId span) {
  tokens_.push_back(make_ident(text, span));
}

void TokenStream::push_punct(char c, bool joint, SpanId span) {
  // Punct texts are single characters; point at a static table so no storage is needed.
  Token t;
  t.kind = TokenKind::Punct;
  t.joint = joint;
  t.span = span;
  // Iterates by reference because the view keeps the address of `p`; a by-value loop variable
  // would leave it dangling.
  for (const char& p : kPunctList) {
    if (p == c) {
      t.text = std::string_view(&p, 1);
      break;
    }
  }
  // A character outside the table needs storage of its own, so its text lives only as long as the
  // current arena keeps it.
  if (t.text.empty()) t.text = intern(std::string(1, c));
  tokens_.push_back(t);
}

void TokenStream::push_op(std::string_view op, SpanId span) {
  for (std::size_t i = 0; i < op.size(); ++i) push_punct(op[i], i + 1 < op.size(), span);
}

void TokenStream::push_literal(std::string_view text, SpanId span) {
  tokens_.push_back(literal(text, span));
}

void TokenStream::open(Delimiter delim, SpanId span) {
  Token t;
  t.kind = TokenKind::Open;
  t.delim = delim;
  t.span = span;
  // Recorded before the push, while `end()` is still the index the open record is about to take.
  open_stack_.push_back(end());
  tokens_.push_back(t);
}

// `at` must be the index where the caller stores the returned record, because the open is pointed
// there before the close exists. With the open at 4 and `at` 7, token 4 gets partner 7 and the
// close gets partner 4. The delimiter comes from the open, whatever the passed record held.
Token TokenStream::link_close(Token close, TokenIndex at) {
  const TokenIndex open_index = open_stack_.back();
  open_stack_.pop_back();
  close.delim = (*this)[open_index].delim;
  close.partner = open_index;
  (*this)[open_index].partner = at;
  return close;
}

void TokenStream::close(SpanId span) {
  if (open_stack_.empty()) return;
  Token t;
  t.kind = TokenKind::Close;
  t.span = span;
  tokens_.push_back(link_close(t, end()));
}

namespace {

// The record `open`/`close` make for a copy of the group record `t`, partner unset.
inline Token group_record(const Token& t) {
  // Built field by field so that the source's `partner`, an index into another stream or position,
  // is not carried over.
  Token group;
  group.kind = t.kind;
  group.delim = t.delim;
  group.verbatim = t.verbatim;
  group.none_as_parens = t.none_as_parens;
  group.none_flatten = t.none_flatten;
  group.span = t.span;
  return group;
}

}  // namespace

void TokenStream::push(const Token& token) {
  const TokenIndex at = end();
  switch (token.kind) {
    case TokenKind::Ident:
    case TokenKind::Punct:
    case TokenKind::Literal: tokens_.push_back(token); return;
    case TokenKind::Open:
      open_stack_.push_back(at);
      tokens_.push_back(group_record(token));
      return;
    case TokenKind::Close:
      if (open_stack_.empty()) return;
      tokens_.push_back(link_close(group_record(token), at));
      return;
  }
}

void TokenStream::append(const TokenStream& other, TokenRange range) {
  range.end = std::min(range.end, other.end());
  if (range.empty()) return;
  reserve(tokens_.size() + range.size());
  // A vector cannot insert a range of its own elements, so a self-append goes token by token. The
  // end was clamped beforehand, so the loop stops at the old tokens although the stream grows.
  if (&other == this) {
    for (TokenIndex i = range.begin; i < range.end; ++i) push(other[i]);
    return;
  }
  // Copied in one block, then the group records are redone in place as `push` makes them:
  // opens and closes act as `open`/`close`, a close with no group open is dropped (and what
  // follows it moves up).
  const Token* src = other.tokens_.data();
  const TokenIndex base = end();
  tokens_.insert(tokens_.end(), src + range.begin.value, src + range.end.value);
  const TokenIndex copied_end = base + range.size();
  // `r` reads and `w` writes; `w` never passes `r`, so no unread token is overwritten. Example:
  // appending `) a ( b )` at base 10 with no group open drops the close at 10, moves `a` to 10,
  // the open to 11, `b` to 12 and the last close to 13, then resizes to 14.
  TokenIndex w = base;
  for (TokenIndex r = base; r < copied_end; ++r) {
    const TokenKind kind = (*this)[r].kind;
    if (kind == TokenKind::Open) {
      // Stacks the final position `w`, not `r`, since the partner link must hold after earlier
      // closes were dropped.
      open_stack_.push_back(w);
      (*this)[w] = group_record((*this)[r]);
      ++w;
    } else if (kind == TokenKind::Close) {
      // With a group open from before the append, an unmatched close in the range ends that group
      // instead and takes its delimiter.
      if (open_stack_.empty()) continue;
      (*this)[w] = link_close(group_record((*this)[r]), w);
      ++w;
    } else {
      if (w != r) (*this)[w] = (*this)[r];
      ++w;
    }
  }
  if (w != copied_end) tokens_.resize(w.value);
}

// Each `close` pops one entry, so the loop ends, with the innermost group closed first.
void TokenStream::close_all() {
  while (!open_stack_.empty()) close(kCallSite);
}

Span TokenStream::span_of(TokenRange range) const {
  range.end = std::min(range.end, end());
  if (range.empty()) return Span::call_site();
  return Span{(*this)[range.begin].span, (*this)[range.end - 1].span};
}

Token make_ident(std::string_view text, SpanId span) {
  return Token{.kind = TokenKind::Ident, .span = span, .text = text};
}

Token make_suffixed_ident(std::string_view name, std::uint64_t number, SpanId span) {
  // The raw prefix goes first: `r#type` with 3 gives `type_3`.
  std::string text(unraw(name));
  text += '_';
  text += std::to_string(number);
  return make_ident(intern(std::move(text)), span);
}

Token make_int_literal(std::uint64_t value, SpanId span) {
  // A token holds only a view, so the made text must be interned to outlive this call.
  return literal(intern(std::to_string(value)), span);
}

Token make_suffixed_int_literal(std::uint64_t value, std::string_view suffix, SpanId span) {
  return literal(intern(std::to_string(value) + std::string(suffix)), span);
}

std::string escape_string_literal(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  // Messages and docs rarely hold a character to escape: copy the run before the first one
  // at once.
  std::size_t plain = 0;
  while (plain < value.size()) {
    // Where `char` is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters without this cast.
    auto c = static_cast<unsigned char>(value[plain]);
    if (c == '"' || c == '\\' || c < 0x20 || c == 0x7f) break;
    ++plain;
  }
  out.append(value.data(), plain);
  value.remove_prefix(plain);
  // Handles what follows the plain run: for `a"b` the run is `a`, and this loop adds `\"` and `b`.
  for (char ch : value) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          // Writes four characters and a terminator, for example `\x1b`. Only values up to 0x7f
          // get here, the highest that Rust accepts for `\x` in a string literal.
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

Token make_string_literal(std::string_view value, SpanId span) {
  return literal(intern(escape_string_literal(value)), span);
}

Token make_raw_string_literal(std::string_view value, SpanId span) {
  // A quote would end `r"..."` early, and raw strings have no escapes to hide it.
  if (value.find('"') != std::string_view::npos) return make_string_literal(value, span);
  return literal(intern("r\"" + std::string(value) + "\""), span);
}

std::string_view unraw(std::string_view ident_text) {
  // The size test leaves a bare `r#` as it is, so the result is never emptied. It is a view into
  // the argument, not a copy.
  if (ident_text.size() > 2 && ident_text[0] == 'r' && ident_text[1] == '#') {
    return ident_text.substr(2);
  }
  return ident_text;
}

}  // namespace corvel::syntax
