// printer.h — prints tokens as text: a canonical one-line form and a readable indented form.
#pragma once

#include <string>

#include "syntax/token.h"

namespace corvel::syntax {

/// Tokens separated by single spaces; a Joint punct is followed directly by the next token
/// (so `::`, `->` and `'a` stay together); invisible groups print their content only.
/// This is the form of `corvel-expand --tokens` and of golden tests.
std::string print_tokens(const TokenStream& tokens);
std::string print_tokens(const TokenStream& tokens, TokenRange range);

/// Rust-like text with line breaks after `;` and around brace groups and indentation by
/// four spaces, for people to read when rustfmt is not at hand.
std::string print_readable(const TokenStream& tokens);

/// One line per token: index, kind, delimiter/spacing, span and text (for dumps in tests).
std::string dump_tokens(const TokenStream& tokens);

}  // namespace corvel::syntax
