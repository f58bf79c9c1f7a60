// limits_test.cc — hostile depths and sizes through the four macros: output or one clear
// error, never a crash, and no recursion deeper than a small thread's stack allows.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/entry_points.h"
#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel {
namespace {

using lib::Macro;
using syntax::Delimiter;
using syntax::TokenStream;

// A quarter of the stack rustc gives the thread that runs proc macros (8 MiB): recursion
// that is bounded by the input's depth would need far more at 10,000 levels.
constexpr std::size_t kSmallStack = 2u << 20;

// Runs `body` on a thread with a stack of `bytes`.
void on_small_stack(std::size_t bytes, const std::function<void()>& body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
  pthread_t thread;
  auto trampoline = [](void* arg) -> void* {
    // A macro call opens its arena scope on the thread that runs it, as the ABI entry does.
    syntax::Arena arena;
    syntax::ArenaScope scope(arena);
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&body)),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

std::string repeat(std::string_view text, int times) {
  std::string out;
  out.reserve(text.size() * times);
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// `«` and `»` in `source` open and close an invisible group, as macro_rules! leaves them.
TokenStream lex_with_invisible(std::string_view source) {
  const TokenStream lexed = testing::lex_or_die(source);
  TokenStream out;
  for (const syntax::Token& t : lexed.tokens()) {
    if (t.is_ident("«")) {
      out.open(Delimiter::None, t.span);
    } else if (t.is_ident("»")) {
      out.close(t.span);
    } else {
      out.push(t);
    }
  }
  return out;
}

struct Outcome {
  std::vector<testing::CompileError> errors;
  std::string text;  // the start of the output, for failure messages
  bool balanced = false;
};

Outcome expand(Macro macro, const TokenStream& item) {
  TokenStream out = lib::expand(macro, testing::lex_or_die("XULE"), item);
  Outcome outcome;
  outcome.balanced = out.balanced();
  outcome.errors = testing::compile_errors(out);
  outcome.text = syntax::print_tokens(out).substr(0, 200);
  return outcome;
}

std::string_view name_of(Macro macro) {
  for (const lib::MacroInfo& m : lib::kMacros) {
    if (m.macro == macro) return m.name;
  }
  return "";
}

TEST(Limits, TenThousandLevelsEndInAnErrorOnASmallStack) {
  constexpr int kDepth = 10000;
  struct Case {
    const char* what;
    std::string source;
  };
  const std::string repr = "#[repr(C, packed)] ";
  const Case cases[] = {
      {"parentheses",
       repr + "struct S { a: " + repeat("(", kDepth) + "u8" + repeat(")", kDepth) + ", b: [u8] }"},
      {"generic arguments", repr + "struct S<'a> { a: " + repeat("Vec<", kDepth) + "u8" +
                                repeat(">", kDepth) + ", b: &'a str }"},
      {"references", repr + "struct S<'a> { a: " + repeat("&", kDepth) + "u8, b: &'a str }"},
      {"pointers", repr + "struct S { a: " + repeat("*const ", kDepth) + "u8, b: [u8] }"},
      {"fn results", repr + "struct S { a: " + repeat("fn() -> ", kDepth) + "u8, b: [u8] }"},
      {"qualified paths", repr + "struct S { a: " + repeat("<", kDepth) + "u8" +
                              repeat(" as A>::B", kDepth) + ", b: [u8] }"},
      {"trait objects", repr + "struct S { a: Box<" + repeat("dyn A<", kDepth) + "u8" +
                            repeat(">", kDepth) + ">, b: [u8] }"},
      {"invisible groups", repr + "struct S { a: " + repeat("« ", kDepth) + "u8" +
                               repeat(" »", kDepth) + ", b: [u8] }"},
      {"bounds in a where-clause", repr + "struct S where u8: " + repeat("A<", kDepth) + "u8" +
                                       repeat(">", kDepth) + " { a: u8, b: [u8] }"},
      {"a const parameter's type",
       "struct S<const N: " + repeat("[", kDepth) + "u8" + repeat("]", kDepth) + "> { a: u8 }"},
  };
  for (const Case& c : cases) {
    const TokenStream item = lex_with_invisible(c.source);
    on_small_stack(kSmallStack, [&] {
      for (const lib::MacroInfo& m : lib::kMacros) {
        const Macro macro = m.macro;
        Outcome outcome = expand(macro, item);
        EXPECT_TRUE(outcome.balanced) << c.what;
        ASSERT_EQ(outcome.errors.size(), 1u) << c.what << ", " << name_of(macro);
        EXPECT_EQ(outcome.errors[0].message, "nesting too deep")
            << c.what << ", " << name_of(macro);
      }
    });
  }
}

TEST(Limits, DeepGroupsThatAreNeverParsedAsTypesExpandNormally) {
  // Groups inside attribute arguments and discriminants are skipped whole, and invisible
  // groups around an attribute's content or a discriminant literal are looked through by
  // loops: any depth works.
  constexpr int kDepth = 10000;
  const std::string deep_doc = "#[doc" + repeat("(", kDepth) + "x" + repeat(")", kDepth) + "]";
  const std::string deep_repr =
      "#[" + repeat("« ", kDepth) + "repr(u8)" + repeat(" »", kDepth) + "]";
  const std::string deep_seven = repeat("« ", kDepth) + "7" + repeat(" »", kDepth);
  on_small_stack(kSmallStack, [&] {
    Outcome ule = expand(Macro::UleDerive,
                         lex_with_invisible(deep_doc + " #[repr(C, packed)] struct S { a: u8 }"));
    EXPECT_TRUE(ule.errors.empty()) << ule.text;
    Outcome varule =
        expand(Macro::MakeVarUle,
               lex_with_invisible(deep_doc + "« pub » struct S<'a> { a: u8, b: &'a str }"));
    EXPECT_TRUE(varule.errors.empty()) << varule.text;
    Outcome enumeration =
        expand(Macro::MakeUle, lex_with_invisible(deep_repr + " enum E { A = " + deep_seven +
                                                  ", B = (((((((((1))))))))) }"));
    // The literal is found through the invisible groups; the parenthesised one is not a
    // literal, which is the enum form's own error.
    ASSERT_EQ(enumeration.errors.size(), 1u) << enumeration.text;
    EXPECT_EQ(enumeration.errors[0].message,
              "#[make_ule] must be applied to enums with explicit integer discriminants");
  });
}

TEST(Limits, TypesJustInsideTheLimitStillExpand) {
  // The companions wrap each field type in `<{ty} as ::corvel::ule::AsULE>::ULE`, one level
  // more than the user wrote; well below the limit that extra level is harmless.
  constexpr int kDepth = 200;
  const std::string ty = repeat("(", kDepth) + "u8" + repeat(")", kDepth);
  const std::string packed = "#[repr(C, packed)] struct S { a: " + ty + ", b: [u8] }";
  const std::string borrowing = "struct S<'a> { a: " + ty + ", b: &'a str }";
  const std::string sized = "struct S { a: " + ty + ", b: u8 }";
  on_small_stack(kSmallStack, [&] {
    for (const lib::MacroInfo& m : lib::kMacros) {
      const Macro macro = m.macro;
      const std::string& source = macro == Macro::MakeVarUle ? borrowing
                                  : macro == Macro::MakeUle  ? sized
                                                             : packed;
      Outcome outcome = expand(macro, testing::lex_or_die(source));
      EXPECT_TRUE(outcome.errors.empty()) << name_of(macro) << ": " << outcome.text;
    }
  });
}

TEST(Limits, AMillionTokenItemExpands) {
  // 960,000 tokens of doc attributes go in front of each item, which every macro reads and the
  // attribute macros copy once. Helper attributes by the ten thousand, fields and variants by
  // the thousand: work per attribute, field or variant must stay constant.
  const TokenStream docs = testing::lex_or_die(syntax::intern(repeat("#[doc = \"x\"] ", 160000)));
  struct Case {
    Macro macro;
    bool with_docs;
    std::string source;
    const char* expect;  // a piece of the output, or the only error's message
  };
  std::string many_fields;
  for (int i = 0; i < 2000; ++i) many_fields += "f" + std::to_string(i) + ": u8, ";
  std::string many_variants;
  for (int i = 0; i < 20000; ++i) many_variants += "V" + std::to_string(i) + " = 3, ";
  const Case cases[] = {
      {Macro::UleDerive, true, "#[repr(C, packed)] struct S { " + many_fields + "}",
       "debug_assert_eq ! ( OFFSET_1999 , SIZE )"},
      {Macro::VarUleDerive, true, "#[repr(C, packed)] struct S { " + many_fields + "t: [u8] }",
       "bytes_one . get ( OFFSET_1999 .. )"},
      {Macro::MakeUle, true, "struct S { " + many_fields + "}", "type ULE = XULE"},
      {Macro::MakeUle, true, "#[repr(u8)] enum E { " + many_variants + "}",
       "match * byte { 3u8 => { }"},
      {Macro::MakeVarUle, true,
       "struct S<'a> { a: u8, " + many_fields + "b: &'a str, c: Cow<'a, [u8]> }",
       "MultiFieldsULE ::< 2usize , :: corvel :: vecs :: Index16 >"},
      {Macro::MakeUle, false, repeat("#[corvel::derive(Debug)] ", 20000) + "struct S { a: u8 }",
       "impl :: core :: fmt :: Debug for XULE"},
      {Macro::MakeVarUle, false,
       "struct S<'a> { " + repeat("#[corvel::varule(X)] ", 20000) + "a: &'a str }",
       "Found multiple #[corvel::varule()] on one field"},
      {Macro::MakeVarUle, false, "struct S<" + repeat("'a, ", 50000) + "> { a: &'a str }",
       "#[make_varule] must be applied to a struct without any type or const parameters and at "
       "most one lifetime"},
  };
  for (const Case& c : cases) {
    TokenStream item = c.with_docs ? docs : TokenStream();
    item.append(testing::lex_or_die(syntax::intern(c.source)));
    TokenStream out = lib::expand(c.macro, testing::lex_or_die("XULE"), std::move(item));
    EXPECT_TRUE(out.balanced());
    std::vector<testing::CompileError> errors = testing::compile_errors(out);
    if (errors.empty()) {
      EXPECT_NE(syntax::print_tokens(out).find(c.expect), std::string::npos)
          << name_of(c.macro) << ": " << c.expect;
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].message, c.expect) << name_of(c.macro);
    }
  }
}

TEST(Limits, AMegabyteIdentifierNamesTheSizeConstant) {
  const std::string name = "N" + std::string(1000000, 'x');
  TokenStream out = lib::expand(
      Macro::VarUleDerive, {},
      testing::lex_or_die(syntax::intern("#[repr(transparent)] struct " + name + "([u8]);")));
  ASSERT_TRUE(testing::compile_errors(out).empty());
  EXPECT_TRUE(out[1].is_ident("__IMPL_VarULE_FOR_" + name + "_ULE_SIZE"));
}

}  // namespace
}  // namespace corvel
