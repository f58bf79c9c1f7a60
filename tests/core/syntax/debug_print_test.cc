// debug_print_test.cc — literals printed on one line with their values kept.
#include "syntax/debug_print.h"

#include <string_view>

#include <gtest/gtest.h>

#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel::syntax {
namespace {

using ::corvel::testing::lex_or_die;

TEST(OneLineLiteral, LineBreaksBecomeEscapesAndContinuationsGo) {
  struct Case {
    std::string_view written;
    std::string_view one_line;
  };
  const Case cases[] = {
      // A continuation skips the line break and the whitespace after it, blank lines too.
      {"\"a \\\n    b\"", "\"a b\""},
      {"\"a \\\r\n\t\n  b\"", "\"a b\""},
      {"b\"x\\\n  y\"", "b\"xy\""},
      // A line break in the text is one in the value; CR LF is one too, a lone CR is a CR.
      {"\"one\ntwo\"", "\"one\\ntwo\""},
      {"\"one\r\ntwo\rthree\"", "\"one\\ntwo\\rthree\""},
      {"c\"x\ny\"", "c\"x\\ny\""},
      // Escapes stay as written; an escaped backslash does not start a continuation.
      {"\"\\\\\n\\\"\\n\\u{e9}\"", "\"\\\\\\n\\\"\\n\\u{e9}\""},
      // Raw strings become the ordinary string of their value.
      {"r\"a\\b\nc\"", "\"a\\\\b\\nc\""},
      {"r#\"say \"hi\"\n\"#", "\"say \\\"hi\\\"\\n\""},
      {"br##\"x\ny\"##", "b\"x\\ny\""},
      {"cr\"\\\n\"", "c\"\\\\\\n\""},
      // A suffix stays; literals without a line break stay as they are.
      {"\"a\nb\"suffix", "\"a\\nb\"suffix"},
      {"r#\"keep \\ raw\"#", "r#\"keep \\ raw\"#"},
      {"'\\n'", "'\\n'"},
      {"0x_ff_u8", "0x_ff_u8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(one_line_literal(c.written), c.one_line) << c.written;
    TokenStream lexed = lex_or_die(c.one_line);
    EXPECT_EQ(lexed.size(), 1u) << c.one_line;
    EXPECT_TRUE(lexed.size() == 1 && lexed[0].is_literal()) << c.one_line;
  }
}

TEST(OneLineLiteral, PrintTokensOneLineRewritesOnlyLiterals) {
  TokenStream tokens = lex_or_die("#[deprecated(note = \"a \\\n    b\")] struct S;\n/** x\n y */");
  EXPECT_EQ(print_tokens_one_line(tokens),
            "# [ deprecated ( note = \"a b\" ) ] struct S ; # [ doc = \" x\\n y \" ]");
  // The canonical form keeps texts as written.
  EXPECT_EQ(print_tokens(tokens),
            "# [ deprecated ( note = \"a \\\n    b\" ) ] struct S ; # [ doc = \" x\\n y \" ]");
}

}  // namespace
}  // namespace corvel::syntax
