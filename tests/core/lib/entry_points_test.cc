// entry_points_test.cc — what the four entry points accept, report and hand on.
#include <gtest/gtest.h>

#include <string>

#include "lib/entry_points.h"
#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel {
namespace {

using lib::Macro;
using testing::CompileError;

// Both texts go through `lex_or_die`, so a case must lex cleanly; the errors tested here come from
// `expand`.
syntax::TokenStream run(Macro m, std::string_view arg, std::string_view item) {
  return lib::expand(m, testing::lex_or_die(arg), testing::lex_or_die(item));
}

TEST(EntryPoints, ArgumentParserMessages) {
  struct Case {
    const char* arg;
    const char* message;
    // For "A, B" the index is 1, the comma after a complete identifier, so the expected span id is
    // 2; -1 maps to span id 0.
    int span_token;  // index of the argument token the error points at; -1 for call site
  } cases[] = {
      {"", "unexpected end of input, expected identifier", -1},
      {"struct", "expected identifier, found keyword `struct`", 0},
      {"1", "expected identifier", 0},
      {"A, B", "unexpected token", 1},
      {"A B", "unexpected token", 1},
      {"::A", "expected identifier", 0},
  };
  for (const Case& c : cases) {
    for (const lib::MacroInfo& m : lib::kMacros) {
      if (m.form != lib::MacroForm::Attribute) continue;
      CompileError e;
      // The item is well formed, because an item that fails to parse would be reported instead of
      // the argument.
      auto out = run(m.macro, c.arg, "struct S { a: u8 }");
      // A failed ASSERT leaves the whole test, so later cases do not run and `e` is not read.
      ASSERT_TRUE(testing::IsOnlyCompileError(out, &e)) << c.arg;
      EXPECT_EQ(e.message, c.message) << c.arg;
      // Argument tokens are lexed with span ids from 1.
      syntax::SpanId want = c.span_token < 0 ? 0 : static_cast<syntax::SpanId>(c.span_token + 1);
      EXPECT_EQ(e.span.first, want) << c.arg;
    }
  }
}

TEST(EntryPoints, RawIdentifierArgumentIsAccepted) {
  auto out = run(Macro::MakeUle, "r#Struct", "struct S { a: u8 }");
  EXPECT_TRUE(testing::compile_errors(out).empty()) << syntax::print_tokens(out);
}

// Both inputs are bad: as an argument, `not an identifier` would give "unexpected token" at its
// second word. Getting only the item's message shows which is checked first.
TEST(EntryPoints, UnparsableItemIsReportedBeforeTheArgument) {
  for (const lib::MacroInfo& m : lib::kMacros) {
    CompileError e;
    auto out = run(m.macro, "not an identifier", "fn f() {}");
    ASSERT_TRUE(testing::IsOnlyCompileError(out, &e));
    EXPECT_EQ(e.message, "expected one of: `struct`, `enum`, `union`");
  }
}

TEST(EntryPoints, DeriveOnEnumReachesTheGenerator) {
  CompileError e;
  // An enum passes the item parser, so the refusal comes from the derive itself.
  auto out = run(Macro::UleDerive, "", "#[repr(transparent)] enum E { A }");
  ASSERT_TRUE(testing::IsOnlyCompileError(out, &e));
  EXPECT_EQ(e.message, "derive(ULE) must be applied to a struct");
}

}  // namespace
}  // namespace corvel
