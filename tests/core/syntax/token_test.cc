// token_test.cc — token streams: appending ranges relinks groups as pushing each token does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/golden.h"
#include "syntax/debug_print.h"
#include "syntax/token.h"

namespace corvel::syntax {
namespace {

// Every field `append` may change, partners included, and whether groups are left open.
std::string shape(const TokenStream& t) {
  std::string out = dump_tokens(t);
  for (const Token& token : t.tokens()) {
    out += std::to_string(token.partner.value) + (token.joint ? "j" : "") +
           (token.verbatim ? "v" : "") + (token.none_as_parens ? "p" : "") +
           (token.none_flatten ? "f" : "") + " ";
  }
  return out + (t.balanced() ? "balanced" : "open");
}

TEST(TokenStream, AppendingARangeEqualsPushingItsTokens) {
  // Ranges of whole groups, ranges that open groups they do not close or close groups they
  // did not open (of the destination, or of none: dropped), from a source with a group still
  // open, into destinations with and without open groups.
  TokenStream source = testing::lex_or_die("a { b ( c ) [ d e ] } :: f < g > ( h )");
  source[2].verbatim = true;
  source[3].none_flatten = true;
  source.open(Delimiter::None, 9);
  source[source.size() - 1].none_as_parens = true;
  source.push_punct('+', true, 4);
  source.push_ident("tail");
  struct Case {
    std::uint32_t begin, end;
    int open_in_destination;
  };
  const auto n = static_cast<std::uint32_t>(source.size());
  const Case cases[] = {{0, n, 0},  {1, 11, 0},  {0, 5, 0},  {4, 12, 0}, {4, 12, 2},
                        {8, 11, 1}, {11, 23, 1}, {19, n, 0}, {3, 6, 0},  {5, 5, 0}};
  for (const Case& c : cases) {
    TokenStream appended;
    TokenStream pushed;
    for (TokenStream* t : {&appended, &pushed}) {
      t->push_ident("start");
      for (int k = 0; k < c.open_in_destination; ++k) t->open(Delimiter::Bracket, 3);
    }
    appended.append(source, TokenRange{TokenIndex{c.begin}, TokenIndex{c.end}});
    for (std::uint32_t i = c.begin; i < c.end; ++i) pushed.push(source[i]);
    appended.push_ident("after");
    pushed.push_ident("after");
    EXPECT_EQ(shape(appended), shape(pushed)) << c.begin << ".." << c.end;
    appended.close_all();
    pushed.close_all();
    EXPECT_EQ(shape(appended), shape(pushed)) << c.begin << ".." << c.end;
  }
}

}  // namespace
}  // namespace corvel::syntax
