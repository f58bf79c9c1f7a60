// lexer.h — turns Rust source text into tokens (for templates, tests and the CLI).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/error.h"
#include "syntax/token.h"

namespace corvel::syntax {

/// Where a token came from: 1-based line and column (in characters, not bytes) of its first
/// character and of the position just past its last character, and the byte offsets.
struct SourcePos {
  std::uint32_t line = 0, column = 0, end_line = 0, end_column = 0;
  std::uint32_t offset = 0, end_offset = 0;
};

/// Lexed source: the tokens, and for span id k (k >= first_span) `positions[k - first_span]`.
struct LexedSource {
  TokenStream tokens;
  std::vector<SourcePos> positions;
};

struct LexError {
  std::string message;
  SourcePos pos;
};

struct LexOptions {
  /// First span id handed out; each token gets the next id. When `record_spans` is false
  /// every token gets the call-site span and no positions are recorded (templates).
  bool record_spans = true;
  SpanId first_span = 1;
};

/// Lexes `source`. Token texts are views into `source`, which must outlive the result;
/// texts that are made (doc comments turned into attributes) go into the current arena.
/// Comments are dropped; doc comments become `#[doc = "..."]` (outer) and `#![doc = "..."]`
/// (inner), as the compiler hands them to macros. Operators become Joint chains of single
/// puncts; a lifetime is a Joint `'` followed by an identifier. On bad input (unterminated
/// literal or block comment, unbalanced or mismatched delimiter, a character that cannot
/// start a token) returns the first error with its position.
Result<LexedSource, LexError> lex(std::string_view source, LexOptions options = {});

}  // namespace corvel::syntax
