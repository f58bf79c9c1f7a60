// quote.cc — templates of Rust code: lexed once, expanded by splicing fragments.
#include "syntax/quote.h"

#include <variant>

#include "syntax/error.h"
#include "syntax/lexer.h"

namespace corvel::syntax {

void Fragment::append_to(TokenStream& out) const {
  std::size_t before = out.size();
  if (token_ != nullptr) {
    out.push(*token_);
  } else if (stream_ != nullptr) {
    out.append(*stream_, range_);
  }
  // A fragment's last punct was joined to whatever followed it where it came from, not to
  // what follows it here.
  if (out.size() > before) {
    Token& last = out[out.size() - 1];
    if (last.kind == TokenKind::Punct && last.joint) last.joint = false;
  }
}

Template::Template(std::string_view text) {
  // Template texts are string literals with static storage; anything the lexer has to make
  // must outlive every call, so it goes into the permanent arena.
  ArenaScope scope(Arena::permanent());
  LexOptions options;
  options.record_spans = false;
  auto lexed = lex(text, options);
  if (auto* error = std::get_if<LexError>(&lexed)) {
    lex_error_ = Arena::permanent().store("internal error: template does not lex: " +
                                          error->message);
    return;
  }
  tokens_ = std::move(std::get<LexedSource>(lexed).tokens);
  std::uint32_t literal_begin = 0;
  const auto n = static_cast<std::uint32_t>(tokens_.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!tokens_[i].is_punct('#') || i + 1 >= n || !tokens_[i + 1].is_ident()) continue;
    // The `#` belongs to the placeholder: the punct before it is not joined to the fragment.
    if (i > 0 && tokens_[i - 1].kind == TokenKind::Punct) tokens_[i - 1].joint = false;
    if (literal_begin < i) pieces_.push_back(Piece{false, {}, TokenRange{literal_begin, i}});
    pieces_.push_back(Piece{true, tokens_[i + 1].text, {}});
    literal_begin = i + 2;
    ++i;
  }
  if (literal_begin < n) pieces_.push_back(Piece{false, {}, TokenRange{literal_begin, n}});
}

void Template::expand_into(TokenStream& out, std::initializer_list<Binding> bindings) const {
  expand_into(out, bindings, kCallSite);
}

void Template::expand_into(TokenStream& out, std::initializer_list<Binding> bindings,
                           SpanId span) const {
  if (!lex_error_.empty()) {
    append_compile_error(out, Error{std::string(lex_error_), Span::call_site()});
    return;
  }
  for (const Piece& piece : pieces_) {
    if (!piece.placeholder) {
      std::size_t first = out.size();
      out.append(tokens_, piece.range);
      if (span != kCallSite) {
        for (std::size_t i = first; i < out.size(); ++i) out[i].span = span;
      }
      continue;
    }
    for (const Binding& binding : bindings) {
      if (binding.name == piece.name) {
        binding.value.append_to(out);
        break;
      }
    }
  }
}

TokenStream Template::expand(std::initializer_list<Binding> bindings) const {
  TokenStream out;
  expand_into(out, bindings);
  return out;
}

TokenStream Template::expand(std::initializer_list<Binding> bindings, SpanId span) const {
  TokenStream out;
  expand_into(out, bindings, span);
  return out;
}

}  // namespace corvel::syntax
