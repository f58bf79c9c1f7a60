// field_types_test.cc — the field types refused before the compiler would bury them in errors.
#include "utils/field_types.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/golden.h"

namespace corvel::utils {
namespace {

using testing::parse_item_or_die;

// The type of the field `f` of `struct S<'a> { f: {ty} }`, through `check`.
syntax::Result<void> check_field(const std::string& ty,
                                 syntax::Result<void> (*check)(const syntax::Item&, syntax::TypeId,
                                                               std::string_view)) {
  const syntax::Item item = parse_item_or_die(syntax::intern("struct S<'a> { f: " + ty + " }"));
  return check(item, item.fields.fields[0].ty, "#[m]");
}

TEST(FieldTypesTest, PointerSizedIntegersAndArraysOfThem) {
  const struct {
    const char* ty;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {"usize",
       "#[m] fields cannot be `usize`: its size depends on the target, so it has no "
       "unaligned form; store it as `u32` or `u64`"},
      {"[[isize; 2]; 3]",
       "#[m] fields cannot be `isize`: its size depends on the target, so it "
       "has no unaligned form; store it as `i32` or `i64`"},
      {"u64", nullptr},
      {"[u32; 4]", nullptr},
      // Another type of that name, or one that merely mentions it, may have a ULE form.
      {"my::usize", nullptr},
      {"Wrapper<usize>", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ty);
    const syntax::Result<void> checked = check_field(c.ty, pointer_sized_field);
    ASSERT_EQ(!checked, c.message != nullptr);
    if (!checked) {
      EXPECT_EQ(checked.error().message, c.message);
    }
  }
}

TEST(FieldTypesTest, SizedFieldsThatBorrow) {
  const struct {
    const char* ty;
    bool refused;
  } cases[] = {
      {"Option<&'a u32>", true},
      {"(u8, &'a u8)", true},
      {"&'static str", false},
      {"[u8; 2]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ty);
    EXPECT_EQ(!check_field(c.ty, borrowing_sized_field), c.refused);
  }
}

TEST(FieldTypesTest, SlicesOfWidePrimitives) {
  const struct {
    const char* elem;
    bool refused;
  } cases[] = {
      {"u16", true},   {"char", true}, {"f64", true},  {"i128", true},      {"u8", false},
      {"bool", false}, {"i8", false},  {"Rgb", false}, {"[u16; 2]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elem);
    const syntax::Item item =
        parse_item_or_die(syntax::intern("struct S<'a> { f: &'a [" + std::string(c.elem) + "] }"));
    const syntax::TypeId field_ty = item.fields.fields[0].ty;
    const syntax::TypeId slice = item.type(field_ty).elem;
    const syntax::Result<void> checked =
        wide_slice_element(item, field_ty, item.type(slice).elem, "#[m]");
    EXPECT_EQ(!checked, c.refused);
  }
}

TEST(FieldTypesTest, VariableSizeTypes) {
  const struct {
    const char* ty;
    bool variable;
  } cases[] = {
      {"String", true},
      {"Vec<u8>", true},
      {"std::boxed::Box<u32>", true},
      {"[Cow<'a, str>; 2]", true},
      {"&'a u8", true},
      {"corvel::Corvel<'a, u16>", true},
      {"u32", false},
      {"[u8; 4]", false},
      {"Option<[Option<String>; 2]>", true},
      {"Option<u32>", false},
      {"(String, u8)", false},
      {"Strings", false},
      // A type of the user's called like a container, without its generic arguments.
      {"Vec", false},
      {"String<u8>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ty);
    const syntax::Item item =
        parse_item_or_die(syntax::intern("struct S<'a> { f: " + std::string(c.ty) + " }"));
    EXPECT_EQ(has_variable_size(item, item.fields.fields[0].ty), c.variable);
  }
}

TEST(FieldTypesTest, SelfAtAnyDepthAndTheCompanionsName) {
  const struct {
    const char* source;
    const char* refused;  // the token the error is at, or nullptr
  } cases[] = {
      {"struct S { f: [u8; <Self as T>::N] }", "Self"},
      {"struct S { f: Vec<Option<Self>> }", "Self"},
      {"struct S { f: SelfRef }", nullptr},
      {"struct S { f: self::S2 }", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const syntax::Item item = parse_item_or_die(syntax::intern(c.source));
    const syntax::Result<void> checked = self_in_any_field(item, "#[m]");
    ASSERT_EQ(!checked, c.refused != nullptr);
    if (!checked) {
      const std::string& message = checked.error().message;
      EXPECT_EQ(message.rfind("#[m] does not accept `Self` in a field type", 0), 0u);
      EXPECT_NE(message.find("(`S`)"), std::string::npos) << message;
    }
  }
  const syntax::Item item = parse_item_or_die(syntax::intern("struct r#P { f: u8 }"));
  const syntax::TokenStream names = testing::lex_or_die("P PULE");
  const syntax::Result<void> same = companion_named_like_item(item, names[0], "#[m]");
  ASSERT_FALSE(same);
  EXPECT_NE(same.error().message.find("such as `PULE`"), std::string::npos) << same.error().message;
  EXPECT_TRUE(companion_named_like_item(item, names[1], "#[m]"));
}

}  // namespace
}  // namespace corvel::utils
