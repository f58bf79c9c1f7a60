// struct_form_test.cc — #[make_ule] on structs: refusals and the output around them (whole
// expansions are golden files in tests/golden/cases).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "make_ule/expand_fixture.h"
#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel::make_ule {
namespace {

using testing::CompileError;
using testing::IsOnlyCompileError;

// A refusal has to be the macro's whole output, with no struct or impl beside the compile error.
// Message and span are both checked, since the right message on the wrong tokens would still
// mislead the user.
TEST(MakeUleStructTest, RefusalsThatEndTheOutput) {
  struct Case {
    const char* source;
    const char* message;
    // Narrower than the item where a few tokens are at fault: `skip_derive(ToOwned)` underlines
    // just `ToOwned`, although its message quotes the whole attribute.
    const char* underlined;  // "<item>" for the whole item
  };
  const Case cases[] = {
      {"struct S<'a> { a: &'a u8 }", "#[make_ule] must be applied to a struct without any generics",
       "<'a>"},
      {"struct S<T> { a: T }", "#[make_ule] must be applied to a struct without any generics",
       "<T>"},
      {"struct S<const N: usize> { a: [u8; N] }",
       "#[make_ule] must be applied to a struct without any generics", "<const N: usize>"},
      // Generics are looked at before the helper attributes.
      {"#[corvel::nonsense] struct S<'a>(&'a u8);",
       "#[make_ule] must be applied to a struct without any generics", "<'a>"},
      {"#[corvel::nonsense] struct S { a: u8 }",
       "Found unknown or duplicate attribute for #[make_ule]", "#[corvel::nonsense]"},
      {"#[corvel::derive(Deserialize)] struct S { a: u8 }",
       "#[make_ule] does not support #[corvel::derive(Serialize, Deserialize)]", "<item>"},
      {"#[corvel::skip_derive(ToOwned)] struct S { a: u8 }",
       "Found unknown derive attribute for #[make_ule]: #[corvel::skip_derive(ToOwned)]",
       "ToOwned"},
      {"#[corvel::format(Index32)] struct S { a: u8 }",
       "Found unknown derive attribute for #[make_ule]: #[corvel::format(Index32)]", "Index32"},
      // The helper attributes are read before the kind of item is looked at.
      {"#[corvel::derive(Serialize)] union U { a: u8 }",
       "#[make_ule] does not support #[corvel::derive(Serialize, Deserialize)]", "<item>"},
      {"#[repr(C)] union U { a: u8, b: i8 }", "#[make_ule] must be applied to a struct", "<item>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // The text is parsed twice, once for `e.source` and once for the macro's input. Looking up an
    // error span in `e.source` relies on both parses numbering the same text alike.
    const Expansion e = expand(c.source);
    CompileError error;
    // Must be fatal, because the checks below read `error`, which this call fills in.
    ASSERT_TRUE(IsOnlyCompileError(e.out, &error));
    EXPECT_EQ(error.message, c.message);
    // Lexing and reprinting the expected text gives it the same spacing as `underlined`, so only
    // the tokens matter.
    const std::string expected = canonical(e.source, c.underlined);
    EXPECT_EQ(underlined(e.source, error.span), expected);
  }
}

TEST(MakeUleStructTest, EmptyStructErrorSitsInsideTheOutput) {
  const char* kMessage =
      " ::core::compile_error! { \"#[make_ule] must be applied to a non-empty struct\" }";
  struct Case {
    const char* source;
    const char* expected;
  };
  const std::string map_kv = R"(
    impl<'a> ::corvel::maps::CorvelMapKV<'a> for S {
      type Container = ::corvel::Corvel<'a, S>;
      type Slice = ::corvel::CorvelSlice<S>;
      type GetType = FooULE;
      type OwnedType = S;
    }
  )";
  const std::string debug = R"(
    impl ::core::fmt::Debug for FooULE {
      fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        let this = <S as ::corvel::ule::AsULE>::from_unaligned(*self);
        <S as ::core::fmt::Debug>::fmt(&this, f)
      }
    }
  )";
  // Unit, braced and tuple forms all count as empty. The error comes right after the struct, and
  // the impls still follow it.
  EXPECT_TOKENS(expand("struct S;").out, std::string("struct S;") + kMessage + map_kv);
  EXPECT_TOKENS(expand("pub struct S {}").out, std::string("pub struct S {}") + kMessage + map_kv);
  // The helper attribute is gone from the emitted struct; its effect is the Debug impl, placed
  // before the map impl.
  EXPECT_TOKENS(expand("#[corvel::derive(Debug)] struct S();").out,
                std::string("struct S();") + kMessage + debug + map_kv);
  // A plain `#[derive(Debug)]` stays on the struct and brings no Debug impl for FooULE. With the
  // map impl skipped, nothing follows the error.
  EXPECT_TOKENS(expand("#[corvel::skip_derive(CorvelMapKV)] #[derive(Debug)] struct S;").out,
                std::string("#[derive(Debug)] struct S;") + kMessage);

  const Expansion e = expand("#[corvel::skip_derive(CorvelMapKV)] struct S {}");
  // The struct is emitted too, so the error is picked out of the stream here; its span must cover
  // the whole parsed item.
  const std::vector<CompileError> errors = testing::compile_errors(e.out);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(underlined(e.source, errors[0].span), print_tokens(e.source.tokens));
}

// A where-clause without parameters is no generic parameter; `<>` declares none either.
TEST(MakeUleStructTest, AcceptsParameterlessGenerics) {
  for (const char* source : {"struct S where u8: Copy { a: u8 }", "struct S<> { a: u8 }"}) {
    SCOPED_TRACE(source);
    const Expansion e = expand(source);
    EXPECT_TRUE(testing::compile_errors(e.out).empty()) << print_tokens(e.out);
  }
}

}  // namespace
}  // namespace corvel::make_ule
