// golden.cc — parse-from-text and token-comparison helpers for the core tests.
#include "support/golden.h"

#include <sstream>
#include <vector>

#include "syntax/parser.h"
#include "syntax/printer.h"

namespace corvel::testing {
namespace {

// Canonical text of each token, one entry per visible token.
std::vector<std::string> token_texts(const syntax::TokenStream& tokens) {
  std::vector<std::string> out;
  const syntax::TokenIndex n = tokens.end();
  // Tokens are printed one at a time, so each entry holds the canonical text without the spacing
  // between neighbours.
  for (syntax::TokenIndex i{0}; i < n; ++i) {
    std::string text = syntax::print_tokens(tokens, syntax::TokenRange{i, i + 1});
    // Tokens that print as nothing leave no entry, so the position reported by TokensEq counts
    // visible tokens and can be lower than the index in the stream.
    if (text.empty()) continue;
    // Without this mark `::` and two separate colons would give the same entries, and the listing
    // would hide the difference.
    if (tokens[i].kind == syntax::TokenKind::Punct && tokens[i].joint) text += " (joint)";
    out.push_back(std::move(text));
  }
  return out;
}

}  // namespace

syntax::TokenStream lex_or_die(std::string_view source) {
  auto lexed = syntax::lex(source);
  if (!lexed) {
    const syntax::LexError& error = lexed.error();
    ADD_FAILURE() << "lexing failed at " << error.pos.line << ":" << error.pos.column << ": "
                  << error.message << "\nsource: " << source;
    // ADD_FAILURE does not stop the test, so the caller carries on with an empty stream.
    return {};
  }
  return std::move(lexed->tokens);
}

syntax::Item parse_item_or_die(std::string_view source) {
  auto parsed = syntax::parse_item(lex_or_die(source));
  if (!parsed.ok()) {
    ADD_FAILURE() << "parsing failed: " << parsed.error().message << "\nsource: " << source;
    return syntax::Item{};
  }
  return std::move(parsed.value());
}

::testing::AssertionResult TokensEq(const syntax::TokenStream& actual, std::string_view expected) {
  // The expected text takes the same route through lexer and printer as the actual tokens, which
  // is why its whitespace does not matter.
  syntax::TokenStream expected_tokens = lex_or_die(expected);
  std::string a = syntax::print_tokens(actual);
  std::string e = syntax::print_tokens(expected_tokens);
  if (a == e) return ::testing::AssertionSuccess();
  std::vector<std::string> at = token_texts(actual);
  std::vector<std::string> et = token_texts(expected_tokens);
  std::ostringstream msg;
  msg << "token streams differ\n  actual:   " << a << "\n  expected: " << e << "\n";
  // When one list is a prefix of the other, i stops at the shorter length and that side shows
  // `<end>`.
  std::size_t i = 0;
  while (i < at.size() && i < et.size() && at[i] == et[i]) ++i;
  msg << "first difference at token " << i << ":\n";
  // The check keeps the unsigned subtraction from wrapping. With i = 7 the rows run from 2 to 11
  // at most.
  std::size_t from = i >= 5 ? i - 5 : 0;
  for (std::size_t k = from; k < i + 5 && (k < at.size() || k < et.size()); ++k) {
    msg << (k == i ? "  > " : "    ") << (k < at.size() ? at[k] : "<end>") << "   |   "
        << (k < et.size() ? et[k] : "<end>") << "\n";
  }
  return ::testing::AssertionFailure() << msg.str();
}

std::vector<CompileError> compile_errors(const syntax::TokenStream& out) {
  std::vector<CompileError> errors;
  const auto n = static_cast<std::uint32_t>(out.size());
  // Written as an addition because n - 2 would wrap for streams of fewer than two tokens.
  for (std::uint32_t i = 0; i + 2 < n; ++i) {
    if (!out[i].is_ident("compile_error") || !out[i + 1].is_punct('!') ||
        !out[i + 2].is_open(syntax::Delimiter::Brace) || i + 3 >= n || !out[i + 3].is_literal()) {
      continue;
    }
    // The literal holds an escaped message; undo the escapes we write.
    std::string_view lit = out[i + 3].text;
    std::string message;
    // Starting at 1 and stopping before the last character drops the quotes.
    for (std::size_t k = 1; k + 1 < lit.size(); ++k) {
      if (lit[k] == '\\' && k + 2 < lit.size()) {
        char c = lit[++k];
        message += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == '0' ? '\0' : c;
      } else {
        message += lit[k];
      }
    }
    // In the ten-token form the name is at index 5, so the span starts at `core`, index 2. With
    // fewer than three tokens before it, the name itself starts the span.
    syntax::SpanId first = i >= 3 ? out[i - 3].span : out[i].span;
    errors.push_back(CompileError{message, syntax::Span{first, out[i + 3].span}});
  }
  return errors;
}

::testing::AssertionResult IsOnlyCompileError(const syntax::TokenStream& out, CompileError* error) {
  std::vector<CompileError> errors = compile_errors(out);
  // `::core::compile_error! { "..." }` is exactly 10 tokens.
  if (errors.size() != 1 || out.size() != 10 || !out[0].is_punct(':')) {
    return ::testing::AssertionFailure()
           << "expected exactly one compile_error! invocation, got: " << syntax::print_tokens(out);
  }
  // The caller's object is written on success alone and stays as it was on failure.
  if (error != nullptr) *error = errors[0];
  return ::testing::AssertionSuccess() << errors[0].message;
}

}  // namespace corvel::testing
