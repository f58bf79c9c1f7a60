// debug_print.h — token streams as text for people and tools: one line per macro use, readable
// Rust, token dumps. For corvel-expand and the tests; the macros' library leaves them out.
#pragma once

#include <string>
#include <string_view>

#include "syntax/token.h"

namespace corvel::syntax {

/// `print_tokens`, with every literal as `one_line_literal` writes it: never more than one
/// line (`corvel-expand --tokens`, one line per macro use).
std::string print_tokens_one_line(const TokenStream& tokens);

/// The text of a string or character literal rewritten without line breaks, for the same
/// value: in an ordinary, byte or C string a line break becomes `\n` (CR LF reads as one, as
/// in a source file) and a `\`-newline continuation goes, with the whitespace it skips; a
/// raw string becomes the ordinary string of its value. Other texts come back unchanged.
std::string one_line_literal(std::string_view text);

/// Rust-like text with line breaks after `;` and around brace groups and indentation by
/// four spaces, for people to read when rustfmt is not at hand.
std::string print_readable(const TokenStream& tokens);

/// One line per token: index, kind, delimiter/spacing, span and text (for dumps in tests).
std::string dump_tokens(const TokenStream& tokens);

}  // namespace corvel::syntax
