// quote_checks_test.cc — templates refuse bindings that do not match their placeholders, and
// the comma joining every generator uses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/golden.h"
#include "syntax/error.h"
#include "syntax/quote.h"

namespace corvel::syntax {
namespace {

using testing::compile_errors;

TEST(TemplateChecks, MatchingBindingsExpandAndRecordNothing) {
  static const Template kImpl("impl #trait for #name { #body } #name");
  const Token name = make_ident("Foo");
  const TokenStream trait = testing::lex_or_die("corvel::ule::ULE");
  // A placeholder may be used twice, and bound to nothing on purpose.
  EXPECT_TOKENS(kImpl.expand({{"trait", trait}, {"name", name}, {"body", {}}}),
                "impl corvel::ule::ULE for Foo {} Foo");
  EXPECT_TRUE(take_template_errors().empty());
}

TEST(TemplateChecks, MismatchedBindingsAreInternalErrors) {
  static const Template kPair("(#first, #second)");
  // Static, so the lambdas below can use them without a capture; a lambda that captures does not
  // convert to the plain function pointer in Case.
  static const Token a = make_ident("a");
  static const Token b = make_ident("b");
  struct Case {
    const char* what;
    // A function, not a finished stream, because expanding records errors: a case may expand only
    // after the errors of the case before it were taken.
    TokenStream (*expand)();
    std::string_view expected;  // `ERR` stands for a compile error written in place
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"typo in a binding name: a placeholder unbound and a binding unused",
       [] {
         // One typo gives two errors in two places: #second is unbound, so its error stands where
         // b would be, while the unused secnd has no place of its own and its error follows the
         // template.
         return kPair.expand({{"first", a}, {"secnd", b}});
       },
       "(a, ERR) ERR",
       {"has no binding for #second", "has no placeholder #secnd for its binding"}},
      {"placeholder left unbound",
       [] {
         return kPair.expand({{"second", b}});
       },
       "(ERR, b)",
       {"has no binding for #first"}},
      {"binding the template does not use",
       [] {
         return kPair.expand({{"first", a}, {"second", b}, {"third", a}});
       },
       "(a, b) ERR",
       {"has no placeholder #third for its binding"}},
      {"name bound twice",
       [] {
         // The first binding wins: #first expands to a, and the later b only adds the error at the
         // end.
         return kPair.expand({{"first", a}, {"second", b}, {"first", b}});
       },
       "(a, b) ERR",
       {"binds #first twice"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TokenStream out = c.expand();
    std::vector<std::string> expected_errors;
    for (const std::string& problem : c.problems) {
      expected_errors.push_back("corvel-derive: internal error: template `(#first, #second)` " +
                                problem);
    }
    // Compares the order too, and clears the record. Errors left in it would fail the next case,
    // and any left at the end of the test would be reported by PerTestScope.
    EXPECT_EQ(take_template_errors(), expected_errors);
    // The errors are also written where the code would have gone, so golden tests show them.
    std::vector<std::string> written;
    for (const testing::CompileError& e : compile_errors(out)) written.push_back(e.message);
    EXPECT_EQ(written, expected_errors);
    std::string expected(c.expected);
    // Each round replaces one ERR, so `(a, ERR) ERR` takes two. The replacement holds no
    // upper-case ERR, so the search ends.
    for (std::size_t at = expected.find("ERR"); at != std::string::npos;
         at = expected.find("ERR")) {
      expected.replace(at, 3, "::core::compile_error! { \"\" }");
    }
    TokenStream blanked;
    // The messages were compared above, so each literal becomes an empty string and only the
    // position of the errors is left to compare. The template and its bindings hold no literals of
    // their own.
    for (std::size_t i = 0; i < out.size(); ++i) {
      blanked.push(out[i].is_literal() ? make_string_literal("") : out[i]);
    }
    EXPECT_TOKENS(blanked, expected);
  }
}

TEST(TemplateChecks, TemplateThatDoesNotLexIsAnInternalError) {
  static const Template kBroken("impl Foo { \"unterminated }");
  const TokenStream out = kBroken.expand({});
  testing::CompileError error;
  ASSERT_TRUE(testing::IsOnlyCompileError(out, &error));
  // Searching back from position 0 can match only at the start, so a result of 0 means the message
  // has this prefix. The lexer's own reason after it is left open.
  EXPECT_EQ(
      error.message.rfind("corvel-derive: internal error: template `impl Foo { \"unterminated }` "
                          "does not lex: ",
                          0),
      0u)
      << error.message;
  EXPECT_EQ(take_template_errors(), std::vector<std::string>{error.message});
}

TEST(TemplateChecks, LongTemplatesAreNamedByTheirFirstWords) {
  static const Template kLong(R"(
    impl corvel::ule::AsULE for #name {
      type ULE = Self;
    }
  )");
  (void)kLong.expand({});
  // The one unbound #name gives one error. Its message shows the template on one line, with each
  // run of white space as a single space, cut after 48 characters.
  const std::vector<std::string> errors = take_template_errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "corvel-derive: internal error: template `impl corvel::ule::AsULE for #name { type "
            "ULE = S...` has no binding for #name");
}

TEST(TemplateChecks, RecordIsBoundedAndClearedByTaking) {
  static const Template kOne("#x");
  // Each expansion leaves #x unbound and records one error, so this tries five more than the
  // record holds; the extra ones are dropped, not kept for a later take.
  for (std::size_t i = 0; i < kMaxRecordedTemplateErrors + 5; ++i) (void)kOne.expand({});
  EXPECT_EQ(take_template_errors().size(), kMaxRecordedTemplateErrors);
  EXPECT_TRUE(take_template_errors().empty());
}

TEST(Join, SeparatesItemsWithoutATrailingSeparator) {
  const std::vector<TokenStream> none;
  EXPECT_TRUE(join(none).empty());
  const std::vector<TokenStream> one = {testing::lex_or_die("a: u8")};
  EXPECT_TOKENS(join(one), "a: u8");
  const std::vector<TokenStream> three = {testing::lex_or_die("a"), TokenStream(),
                                          testing::lex_or_die("f(x, y)")};
  // An empty item still gets its separators, as a hand-written loop would give it.
  EXPECT_TOKENS(join(three), "a, , f(x, y)");
  EXPECT_TOKENS(join(three, "+"), "a + + f(x, y)");
}

TEST(Join, SeparatorsAreAloneAtTheCallSiteAndItemsAreCopiedAsTheyAre) {
  TokenStream joint_end;
  joint_end.push_punct('&', true, 7);  // joined to what followed it where it came from
  const std::vector<TokenStream> items = {testing::lex_or_die("x"), joint_end};
  const TokenStream out = join(items, "::");
  ASSERT_EQ(out.size(), 4u);
  // The first colon is joint because the second belongs to it. The second is not, although `&`
  // comes next, so the separator does not run into the item after it.
  EXPECT_TRUE(out[1].is_punct(':') && out[1].joint);
  EXPECT_TRUE(out[2].is_punct(':') && !out[2].joint);
  EXPECT_EQ(out[1].span, kCallSite);
  EXPECT_EQ(out[2].span, kCallSite);
  EXPECT_EQ(out[0].span, 1u);
  EXPECT_TRUE(out[3].is_punct('&') && out[3].joint);
  EXPECT_EQ(out[3].span, 7u);
}

}  // namespace
}  // namespace corvel::syntax
