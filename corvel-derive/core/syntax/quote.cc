// quote.cc — templates of Rust code: lexed once, expanded by splicing fragments.
#include "syntax/quote.h"

#include <utility>

#include "syntax/error.h"
#include "syntax/lexer.h"

namespace corvel::syntax {
namespace {

// Each thread runs its own macro calls; what their templates report stays with them.
thread_local std::vector<std::string> recorded_errors;

// The used-binding set of one expansion is a bit mask.
constexpr std::size_t kMaxBindings = 64;

// The first words of a template, whitespace collapsed, enough to find it with grep.
std::string excerpt_of(std::string_view text) {
  constexpr std::size_t kLength = 48;
  std::string out;
  for (char c : text) {
    bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (space && (out.empty() || out.back() == ' ')) continue;
    if (out.size() == kLength) {
      out += "...";
      break;
    }
    out += space ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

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

Template::Template(std::string_view text) : excerpt_(excerpt_of(text)) {
  // Template texts are string literals with static storage; anything the lexer has to make
  // must outlive every call, so it goes into the permanent arena.
  ArenaScope scope(Arena::permanent());
  LexOptions options;
  options.record_spans = false;
  auto lexed = lex(text, options);
  if (!lexed) {
    lex_error_ = Arena::permanent().store("does not lex: " + lexed.error().message);
    return;
  }
  tokens_ = std::move(lexed->tokens);
  TokenIndex literal_begin{0};
  const TokenIndex n = tokens_.end();
  for (TokenIndex i{0}; i < n; ++i) {
    if (!tokens_[i].is_punct('#') || i + 1 >= n || !tokens_[i + 1].is_ident()) continue;
    // The `#` belongs to the placeholder: the punct before it is not joined to the fragment.
    if (i > TokenIndex{0} && tokens_[i - 1].kind == TokenKind::Punct) tokens_[i - 1].joint = false;
    if (literal_begin < i) pieces_.push_back(Piece{false, {}, TokenRange{literal_begin, i}});
    pieces_.push_back(Piece{true, tokens_[i + 1].text, {}});
    literal_begin = i + 2;
    ++i;
  }
  if (literal_begin < n) pieces_.push_back(Piece{false, {}, TokenRange{literal_begin, n}});
}

void Template::report(TokenStream& out, const std::string& problem) const {
  std::string message = "corvel-derive: internal error: template `" + excerpt_ + "` " + problem;
  if (recorded_errors.size() < kMaxRecordedTemplateErrors) recorded_errors.push_back(message);
  append_compile_error(out, Error{std::move(message), Span::call_site()});
}

void Template::expand_into(TokenStream& out, std::initializer_list<Binding> bindings) const {
  expand_into(out, bindings, kCallSite);
}

void Template::expand_into(TokenStream& out, std::initializer_list<Binding> bindings,
                           SpanId span) const {
  if (!lex_error_.empty()) {
    report(out, std::string(lex_error_));
    return;
  }
  if (bindings.size() > kMaxBindings) {
    report(out, "has more than 64 bindings");
    return;
  }
  // Room made once: the template's tokens and its bindings' (a placeholder's own two tokens
  // make it a little more).
  std::size_t size = out.size() + tokens_.size();
  for (const Binding& binding : bindings) size += binding.value.size();
  out.reserve(size);
  std::uint64_t used = 0;
  for (const Piece& piece : pieces_) {
    if (!piece.placeholder) {
      std::size_t first = out.size();
      out.append(tokens_, piece.range);
      if (span != kCallSite) {
        for (std::size_t i = first; i < out.size(); ++i) out[i].span = span;
      }
      continue;
    }
    const Binding* found = nullptr;
    std::uint64_t bit = 1;
    for (const Binding& binding : bindings) {
      if (binding.name == piece.name) {
        found = &binding;
        break;
      }
      bit <<= 1;
    }
    if (found == nullptr) {
      report(out, "has no binding for #" + std::string(piece.name));
      continue;
    }
    used |= bit;
    found->value.append_to(out);
  }
  const std::uint64_t all = bindings.size() == kMaxBindings
                                ? ~std::uint64_t{0}
                                : (std::uint64_t{1} << bindings.size()) - 1;
  if (used == all) return;
  // Only a mistake gets here: find the names to blame.
  std::size_t k = 0;
  for (const Binding* binding = bindings.begin(); binding != bindings.end(); ++binding, ++k) {
    if (((used >> k) & 1) != 0) continue;
    bool twice = false;
    for (const Binding* earlier = bindings.begin(); earlier != binding; ++earlier) {
      twice = twice || earlier->name == binding->name;
    }
    report(out, twice ? "binds #" + std::string(binding->name) + " twice"
                      : "has no placeholder #" + std::string(binding->name) + " for its binding");
  }
}

TokenStream Template::expand(std::initializer_list<Binding> bindings) const {
  return expand(bindings, kCallSite);
}

TokenStream Template::expand(std::initializer_list<Binding> bindings, SpanId span) const {
  TokenStream out;
  expand_into(out, bindings, span);
  return out;
}

std::vector<std::string> take_template_errors() {
  std::vector<std::string> errors;
  errors.swap(recorded_errors);
  return errors;
}

TokenStream join(const std::vector<TokenStream>& items, std::string_view separator) {
  TokenStream out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_op(separator);
    out.append(items[i]);
  }
  return out;
}

}  // namespace corvel::syntax
