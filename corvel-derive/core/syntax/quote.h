// quote.h — the quasi-quoter: templates of Rust text with #name placeholders, lexed once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/token.h"

namespace corvel::syntax {

/// What a placeholder is replaced with: a whole stream, a token range of a stream, one token,
/// or (default-constructed) nothing, for a placeholder that is deliberately left empty.
class Fragment {
 public:
  Fragment() = default;
  Fragment(const TokenStream& stream)  // NOLINT(google-explicit-constructor)
      : stream_(&stream), range_(stream.all()) {}
  Fragment(const TokenStream& stream, TokenRange range) : stream_(&stream), range_(range) {}
  Fragment(const Token& token) : token_(&token) {}  // NOLINT(google-explicit-constructor)

  void append_to(TokenStream& out) const;
  /// The number of tokens `append_to` copies at most.
  std::size_t size() const {
    return token_ != nullptr ? 1 : stream_ != nullptr ? range_.size() : 0;
  }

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
///     static const Template kImpl(R"(impl ::corvel::ule::AsULE for #name { #body })");
///     kImpl.expand_into(out, {{"name", name}, {"body", body}});
///
/// The bindings of an expansion must match the template's placeholders exactly: every
/// placeholder bound once (to `{}` where it is meant to stay empty), no name bound that the
/// template does not use. Anything else, like a template that fails to lex, is a bug of ours:
/// the expansion writes a compile error naming the template and the placeholder where the
/// code would have gone and records it for `take_template_errors`, so the golden tests fail
/// on it and a user's build never compiles the incomplete output. Checked on every expansion,
/// at the cost of one bit per binding.
class Template {
 public:
  explicit Template(std::string_view text);

  void expand_into(TokenStream& out, std::initializer_list<Binding> bindings) const;
  TokenStream expand(std::initializer_list<Binding> bindings) const;
  /// As above, but the template's own tokens carry `span` instead of the call site, so that
  /// the compiler reports errors in them at that place of the user's code.
  void expand_into(TokenStream& out, std::initializer_list<Binding> bindings, SpanId span) const;
  TokenStream expand(std::initializer_list<Binding> bindings, SpanId span) const;

 private:
  struct Piece {
    bool placeholder;
    std::string_view name;  // placeholder name
    TokenRange range;       // literal tokens of `tokens_`
  };
  void report(TokenStream& out, const std::string& problem) const;

  TokenStream tokens_;
  std::vector<Piece> pieces_;
  std::string excerpt_;  // the start of the template's text, for error messages
  std::string_view lex_error_;
};

/// The internal errors that templates recorded on this thread (see `Template`) since the
/// last call, oldest first, at most `kMaxRecordedTemplateErrors` of them; clears the record.
/// The macro entry point turns a non-empty record into a compile error; tests fail on one.
inline constexpr std::size_t kMaxRecordedTemplateErrors = 16;
std::vector<std::string> take_template_errors();

/// `items` with `separator` (an operator such as `,`) between neighbours and none at the end:
/// `a, b, c`. Each item is copied as it is; the separators carry the call-site span.
TokenStream join(const std::vector<TokenStream>& items, std::string_view separator = ",");

}  // namespace corvel::syntax
