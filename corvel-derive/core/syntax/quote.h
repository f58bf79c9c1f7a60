// quote.h — the quasi-quoter: templates of Rust text with #name placeholders, lexed once.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "syntax/token.h"

namespace corvel::syntax {

/// What a placeholder is replaced with: a whole stream, a token range of a stream, or one token.
class Fragment {
 public:
  Fragment(const TokenStream& stream)  // NOLINT(google-explicit-constructor)
      : stream_(&stream), range_(stream.all()) {}
  Fragment(const TokenStream& stream, TokenRange range) : stream_(&stream), range_(range) {}
  Fragment(const Token& token) : token_(&token) {}  // NOLINT(google-explicit-constructor)

  void append_to(TokenStream& out) const;

 private:
  const TokenStream* stream_ = nullptr;
  TokenRange range_;
  const Token* token_ = nullptr;
};

/// One placeholder binding: `#name` in the template is replaced by `value`.
struct Binding {
  std::string_view name;
  Fragment value;
};

/// A template of Rust code. `#name` (a `#` directly followed by an identifier) is a
/// placeholder; every other token is copied with the call-site span. Construct templates
/// as function-local statics so that they are lexed once:
///
///     static const Template kImpl(R"(impl corvel::ule::AsULE for #name { #body })");
///     kImpl.expand_into(out, {{"name", name}, {"body", body}});
///
/// A placeholder without a binding expands to nothing; a template that fails to lex
/// expands to a compile error naming the template (a bug of ours, caught by the golden tests).
class Template {
 public:
  explicit Template(std::string_view text);

  void expand_into(TokenStream& out, std::initializer_list<Binding> bindings) const;
  TokenStream expand(std::initializer_list<Binding> bindings) const;
  /// As above, but the template's own tokens carry `span` instead of the call site, so that
  /// the compiler reports errors in them at that place of the user's code.
  void expand_into(TokenStream& out, std::initializer_list<Binding> bindings,
                   SpanId span) const;
  TokenStream expand(std::initializer_list<Binding> bindings, SpanId span) const;

 private:
  struct Piece {
    bool placeholder;
    std::string_view name;  // placeholder name
    TokenRange range;       // literal tokens of `tokens_`
  };
  TokenStream tokens_;
  std::vector<Piece> pieces_;
  std::string_view lex_error_;
};

}  // namespace corvel::syntax
