// fuzz_lexer.cc — the lexer on arbitrary bytes, then the item parser on what it returns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/printer.h"

namespace {

using corvel::fuzz::fail;
using corvel::syntax::LexedSource;
using corvel::syntax::TokenKind;
using corvel::syntax::TokenStream;

// Printing lexed tokens and lexing the text again gives the same tokens: the printer is
// what golden tests and corvel-expand rely on to show streams faithfully.
void check_reprint(const TokenStream& tokens) {
  const std::string printed = corvel::syntax::print_tokens(tokens);
  corvel::syntax::LexOptions options;
  options.record_spans = false;
  auto again = corvel::syntax::lex(printed, options);
  const auto* source = again.ok() ? &again.value() : nullptr;
  if (source == nullptr) fail("printed tokens do not lex", printed);
  const TokenStream& back = source->tokens;
  if (back.size() != tokens.size()) fail("printed tokens lex to another count", printed);
  for (std::size_t i = 0; i < back.size(); ++i) {
    if (back[i].kind != tokens[i].kind || back[i].text != tokens[i].text ||
        back[i].delim != tokens[i].delim) {
      fail("printed tokens lex differently", printed);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvel::syntax::Arena arena;
  corvel::syntax::ArenaScope scope(arena);
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  auto lexed = corvel::syntax::lex(source);
  auto* ok = lexed.ok() ? &lexed.value() : nullptr;
  if (ok == nullptr) {
    const auto& error = lexed.error();
    if (error.pos.offset > size || error.pos.end_offset > size ||
        error.pos.offset > error.pos.end_offset) {
      fail("lex error position outside the source", error.message);
    }
    return 0;
  }
  const TokenStream& tokens = ok->tokens;
  if (ok->positions.size() != tokens.size()) fail("one position per token", "");
  if (!tokens.balanced()) fail("lexer returned unbalanced groups", "");
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const auto& pos = ok->positions[i];
    if (pos.end_offset > size || pos.offset > pos.end_offset) fail("position out of range", "");
    if (tokens[i].kind != TokenKind::Open && tokens[i].kind != TokenKind::Close &&
        tokens[i].text.empty()) {
      fail("empty token text", "");
    }
  }
  check_reprint(tokens);
  // The parser's result does not matter here, only that it returns.
  (void)corvel::syntax::parse_item(tokens);
  return 0;
}
