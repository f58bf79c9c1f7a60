// printer.h — prints tokens as text in the canonical one-line form (the readable form and
// dumps, for the tools and tests, are in debug_print.h).
#pragma once

#include <string>
#include <string_view>

#include "syntax/token.h"

namespace corvel::syntax {

/// Tokens separated by single spaces; a Joint punct is followed directly by the next token
/// (so `::`, `->` and `'a` stay together); invisible groups print their content only.
/// This is the form of `corvel-expand --tokens` and of golden tests.
std::string print_tokens(const TokenStream& tokens);
std::string print_tokens(const TokenStream& tokens, TokenRange range);

/// The text `print_tokens` writes for `token`: empty for the delimiters of an invisible
/// group, unless it is printed as parentheses.
std::string_view printed_text(const Token& token);

}  // namespace corvel::syntax
