// golden.h — helpers for core tests: parse items from text, compare token output with text.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "syntax/item.h"
#include "syntax/lexer.h"
#include "syntax/token.h"

namespace corvel::testing {

/// Lexes `source` (span ids from 1, in token order); fails the test on a lexing error.
syntax::TokenStream lex_or_die(std::string_view source);

/// Lexes and parses `source` as an item; fails the test when either step fails.
syntax::Item parse_item_or_die(std::string_view source);

/// Compares `actual` with the tokens of `expected` (any whitespace): both are printed in the
/// canonical one-line form and, on a mismatch, shown one token per line with the first
/// difference marked.
::testing::AssertionResult TokensEq(const syntax::TokenStream& actual, std::string_view expected);

/// The message and span of the single compile_error! invocation that `out` consists of,
/// or a failure when `out` is anything else.
struct CompileError {
  std::string message;
  syntax::Span span;
};
::testing::AssertionResult IsOnlyCompileError(const syntax::TokenStream& out,
                                              CompileError* error = nullptr);

/// Every compile_error! message found anywhere in `out`, in order.
std::vector<CompileError> compile_errors(const syntax::TokenStream& out);

}  // namespace corvel::testing

#define EXPECT_TOKENS(actual, expected) \
  EXPECT_TRUE(::corvel::testing::TokensEq((actual), (expected)))
