// enum_form_test.cc — #[make_ule] on u8 enums: discriminants, refusals (whole expansions of
// enums that build are golden files in tests/golden/cases).
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "make_ule/expand_fixture.h"
#include "make_ule/forms.h"
#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel::make_ule {
namespace {

using testing::CompileError;

// Everything the enum form writes for `E` into `EULE`, with the given arms and derives;
// `variants` are the build-time comparisons of each variant with the discriminant read.
std::string enum_pieces(const std::string& ord_derive, const std::string& arms,
                        const std::string& variants) {
  // The expected expansion is one string with three holes. `ord_derive` falls between the fixed
  // derive list and the doc attribute, `arms` becomes the single pattern of the accepting match
  // arm, and `variants` continues `assert!(true `, so each comparison in it has to start with
  // `&&`; an empty string would leave a plain `assert!(true, ...)`. The assert's message is split
  // over adjacent raw literals because a line break inside the Rust string would become part of
  // its text. `E` and `EULE` are fixed here, so callers must use exactly these names.
  return R"(
    #[repr(transparent)]
    #[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
  )" + ord_derive +
         R"(
    #[doc = "[`ULE`](corvel::ule::ULE) type for E"]
    pub(crate) struct EULE(::corvel::ule::EnumByte<E>);
    unsafe impl ::corvel::ule::ULE for EULE {
      #[inline]
      fn validate_bytes(bytes: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        for byte in bytes {
          match *byte {
            )" +
         arms + R"( => {}
            _ => return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>())
          }
        }
        ::core::result::Result::Ok(())
      }
    }
    impl ::corvel::ule::AsULE for E {
      type ULE = EULE;
      fn to_unaligned(self) -> Self::ULE { EULE(unsafe { ::corvel::ule::EnumByte::new_unchecked(self as u8) }) }
      fn from_unaligned(other: Self::ULE) -> Self {
        unsafe { ::core::mem::transmute::<u8, Self>(other.0.get()) }
      }
    }
    impl E {
      #[doc = r" Attempt to construct the value from its corresponding integer,"]
      #[doc = r" returning `None` if not possible"]
      pub(crate) fn new_from_u8(value: u8) -> ::core::option::Option<Self> {
        if ::core::result::Result::is_ok(&<EULE as ::corvel::ule::ULE>::validate_bytes(&[value])) {
          let byte = unsafe { ::corvel::ule::EnumByte::new_unchecked(value) };
          ::core::option::Option::Some(::corvel::ule::AsULE::from_unaligned(EULE(byte)))
        } else {
          ::core::option::Option::None
        }
      }
    }
    const _: () = ::core::assert!(true )" +
         variants +
         R"(,
      "#[make_ule] read other variants than the enum has: a discriminant it accepts is not the )"
         R"(one the enum gives that variant; was the enum changed by an attribute macro after )"
         R"(#[make_ule]?");
  )";
}

constexpr const char* kOrdDerive = "#[derive(::core::cmp::Ord, ::core::cmp::PartialOrd)]";
// Formatting copies the byte out with `*self`, turns it back into `E` and defers to the `Debug` of
// `E`, so it relies on `EULE` being `Copy`. It is expected only where the item carries
// `#[corvel::derive(Debug)]`.
constexpr const char* kDebugImpl = R"(
  impl ::core::fmt::Debug for EULE {
    fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
      let this = <E as ::corvel::ule::AsULE>::from_unaligned(*self);
      <E as ::core::fmt::Debug>::fmt(&this, f)
    }
  }
)";
// Expected as the last piece both when the enum is accepted and when it is refused.
constexpr const char* kMapKvImpl = R"(
  impl<'a> ::corvel::maps::CorvelMapKV<'a> for E {
    type Container = ::corvel::Corvel<'a, E>;
    type Slice = ::corvel::CorvelSlice<E>;
    type GetType = EULE;
    type OwnedType = E;
  }
)";

// Compared as a whole with the reported message, so the space that ends each joined piece counts.
constexpr const char* kConditional =
    "#[make_ule] cannot be applied to enums with conditional variants: a variant under #[cfg] "
    "(or #[cfg_attr] that yields #[cfg]) may not exist in the build, and the ULE type would "
    "still accept its discriminant; write the variant unconditionally";

// Two variants share the discriminant 1, which the compiler refuses, so this expansion stays
// here rather than among the golden files, which all build.
TEST(MakeUleEnumTest, ArmsAreSortedAndDeduplicated) {
  // The variants are declared out of order as 5, 0, 1, 1, 255, and the two ones are spelled `0x1`
  // and `1u8`, so neither declaration order nor spelling can yield the expected arms by accident.
  // The same string is both the input and the start of the expected output: the item must come
  // back unchanged, attributes included.
  const std::string item = R"(
    #[repr(u8)]
    #[derive(Copy, Clone)]
    pub(crate) enum E { C = 5, A = 0, #[doc = "b"] B = 0x1, D = 1u8, Z = 255 }
  )";
  const Expansion e = expand(item, "EULE");
  // Four arms but five comparisons. The arms are a sorted set, in which `0x1` and `1u8` both
  // become `1u8`; the comparisons keep declaration order and one entry per variant, so B and D
  // each appear with 1.
  EXPECT_TOKENS(e.out, item +
                           enum_pieces(kOrdDerive, "0u8 | 1u8 | 5u8 | 255u8",
                                       "&& E::C as u8 == 5u8 && E::A as u8 == 0u8 && "
                                       "E::B as u8 == 1u8 && E::D as u8 == 1u8 && "
                                       "E::Z as u8 == 255u8") +
                           kMapKvImpl);
}

// Several sources break more than one rule, and exactly one error must come out. `enum E {}` lacks
// the repr and is empty, and the repr is reported. Variants are judged in turn: with `B = 256, C =
// -1` the range error on B wins although C has no usable literal.
TEST(MakeUleEnumTest, RefusalsInCheckOrder) {
  struct Case {
    const char* source;
    const char* message;
    // How much is underlined depends on the rule broken: the whole variant with its attributes
    // when it has fields or its value is out of range, the expression alone when it is no integer
    // literal, and the attribute alone for a conditional variant.
    const char* underlined;  // "<item>" for the whole item
  };
  // 18446744073709551616 is 2^64, one more than 64 bits hold, so it counts as no integer at all;
  // 256 and 1000 are read as numbers first and then fail the range check.
  const Case cases[] = {
      {"enum E { A = 0 }", "#[make_ule] can only be applied to #[repr(u8)] enums", "<item>"},
      {"enum E {}", "#[make_ule] can only be applied to #[repr(u8)] enums", "<item>"},
      {"#[repr(C)] enum E { A = 0 }", "#[make_ule] can only be applied to #[repr(u8)] enums",
       "<item>"},
      {"#[repr(u16)] enum E { A = 0 }", "#[make_ule] can only be applied to #[repr(u8)] enums",
       "<item>"},
      {"#[repr(u8)] enum E {}", "#[make_ule] cannot be applied to empty enums", "<item>"},
      {"#[repr(u8)] enum E { A = 0, B(u8) = 1, C }",
       "#[make_ule] can only be applied to enums with dataless variants", "B(u8) = 1"},
      {"#[repr(u8)] enum E { A() = 1 }",
       "#[make_ule] can only be applied to enums with dataless variants", "A() = 1"},
      {"#[repr(u8)] enum E { #[doc = \"a\"] A {} = 1 }",
       "#[make_ule] can only be applied to enums with dataless variants",
       "#[doc = \"a\"] A {} = 1"},
      {"#[repr(u8)] enum E { A = 0, B, C = 256 }",
       "#[make_ule] must be applied to enums with explicit discriminants", "B"},
      {"#[repr(u8)] enum E { A = -1 }",
       "#[make_ule] must be applied to enums with explicit integer discriminants", "-1"},
      {"#[repr(u8)] enum E { A = 1 + 1 }",
       "#[make_ule] must be applied to enums with explicit integer discriminants", "1 + 1"},
      {"#[repr(u8)] enum E { A = (3) }",
       "#[make_ule] must be applied to enums with explicit integer discriminants", "(3)"},
      {"#[repr(u8)] enum E { A = FIRST }",
       "#[make_ule] must be applied to enums with explicit integer discriminants", "FIRST"},
      {"#[repr(u8)] enum E { A = 18446744073709551616 }",
       "#[make_ule] must be applied to enums with explicit integer discriminants",
       "18446744073709551616"},
      {"#[repr(u8)] enum E { A = 0, B = 256, C = -1 }",
       "#[make_ule] only supports discriminants from 0 to 255", "B = 256"},
      // A variant that `cfg` may remove, directly or through `cfg_attr`, at the attribute.
      {"#[repr(u8)] enum E { A = 0, #[cfg(any())] B = 1 }", kConditional, "#[cfg(any())]"},
      {"#[repr(u8)] enum E { #[cfg_attr(feature = \"x\", cfg(test))] A = 0 }", kConditional,
       "#[cfg_attr(feature = \"x\", cfg(test))]"},
      {"#[repr(u8)] enum E { #[cfg_attr(all(), cfg_attr(unix, doc = \"a\", cfg(test)))] A = 0 }",
       kConditional, "#[cfg_attr(all(), cfg_attr(unix, doc = \"a\", cfg(test)))]"},
      {"#[repr(u8)] enum E { A = 1000 }", "#[make_ule] only supports discriminants from 0 to 255",
       "A = 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Expansion e = expand(c.source, "EULE");
    const std::vector<CompileError> errors = testing::compile_errors(e.out);
    // Fatal, because `errors[0]` is read next.
    ASSERT_EQ(errors.size(), 1u) << print_tokens(e.out);
    EXPECT_EQ(errors[0].message, c.message);
    const std::string expected = canonical(e.source, c.underlined);
    EXPECT_EQ(underlined(e.source, errors[0].span), expected);
  }
}

// A refused enum is still printed back, with the front's own pieces after the error.
TEST(MakeUleEnumTest, ErrorSitsInsideTheOutput) {
  // The enum has no `#[repr(u8)]`, so it is refused. The helper attribute
  // `#[corvel::derive(Debug)]` is used up and missing from the output, while the ordinary
  // `#[derive(Clone)]` stays.
  const Expansion e = expand("#[corvel::derive(Debug)] #[derive(Clone)] enum E { A = 0 }", "EULE");
  EXPECT_TOKENS(e.out,
                std::string("#[derive(Clone)] enum E { A = 0 }") +
                    "::core::compile_error! { \"#[make_ule] can only be applied to #[repr(u8)] "
                    "enums\" }" +
                    kDebugImpl + kMapKvImpl);
}

TEST(GetExprIntTest, OnlyOneIntegerLiteral) {
  struct Case {
    const char* expr;
    // `nullopt` means the expression is not one integer literal that fits 64 bits. The limit of
    // 255 is not applied at this level, so 256 is a valid answer.
    std::optional<std::uint64_t> value;
  };
  // Prefix, underscores and integer suffix do not change the value: `0x10`, `0o20`, `0b1_0000`,
  // `1_6` and `16_u64` are all 16. In `0xffu8` the two f digits belong to the number and only `u8`
  // is the suffix, giving 255. A float suffix or exponent disqualifies a literal even when its
  // value is whole, as in `1e3`, and so does a byte literal such as `b'a'`.
  const Case cases[] = {
      {"0", 0},
      {"255", 255},
      {"256", 256},
      {"0x10", 16},
      {"0o20", 16},
      {"0b1_0000", 16},
      {"1_6", 16},
      {"16u8", 16},
      {"16_u64", 16},
      {"0xffu8", 255},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"0x1_0000_0000_0000_0000", std::nullopt},
      {"-1", std::nullopt},
      {"(3)", std::nullopt},
      {"1 + 1", std::nullopt},
      {"FIRST", std::nullopt},
      {"E::A as u8", std::nullopt},
      {"1.0", std::nullopt},
      {"1f32", std::nullopt},
      {"1e3", std::nullopt},
      {"\"3\"", std::nullopt},
      {"'a'", std::nullopt},
      {"b'a'", std::nullopt},
      {"true", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    // Parsing a whole enum lets the parser decide where the discriminant ends, so `1 + 1` and
    // `E::A as u8` reach the function complete.
    const syntax::Item item = parse("#[repr(u8)] enum E { A = " + std::string(c.expr) + " }");
    ASSERT_EQ(item.variants.size(), 1u);
    ASSERT_TRUE(item.variants[0].discriminant.has_value());
    EXPECT_EQ(get_expr_int(item.tokens, *item.variants[0].discriminant), c.value);
  }
}

// A discriminant handed over from a declarative macro arrives in an invisible group.
TEST(GetExprIntTest, SeesThroughInvisibleGroups) {
  // Built by hand, since an invisible group has no spelling in source text. Two levels show that
  // unwrapping does not stop after the first.
  syntax::TokenStream grouped;
  grouped.open(syntax::Delimiter::None);
  grouped.open(syntax::Delimiter::None);
  grouped.push_literal("7");
  grouped.close();
  grouped.close();
  EXPECT_EQ(get_expr_int(grouped, grouped.all()), 7u);

  // Unwrapping does not loosen the rule: what remains is `-` and `7`, two tokens, and is refused
  // like a bare `-1`.
  syntax::TokenStream negative;
  negative.open(syntax::Delimiter::None);
  negative.push_punct('-');
  negative.push_literal("7");
  negative.close();
  EXPECT_EQ(get_expr_int(negative, negative.all()), std::nullopt);
}

}  // namespace
}  // namespace corvel::make_ule
