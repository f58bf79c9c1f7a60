// repr_test.cc — repr analysis, identifier lists and the repr of generated structs.
#include "utils/repr.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel::utils {
namespace {

using syntax::Item;
using syntax::Token;
using syntax::TokenStream;
using testing::parse_item_or_die;

// The rows fill these members by position, so their order matters: after the attributes come C,
// transparent, u8, packed and the combined verdict. That verdict is true for transparent, or for C
// together with packed; either of the last two alone is not enough.
struct ReprCase {
  const char* attrs;
  bool c, transparent, u8, packed;
  bool cpacked_or_transparent;
};

TEST(ReprInfoTest, FlagsFromReprAttributes) {
  // Flags add up over several `repr` attributes, so C and packed may come from different ones. A
  // voided attribute adds nothing but does not block the later ones. Lowercase `c` counts as C,
  // and `u16` is readable but sets no flag.
  const ReprCase cases[] = {
      {"#[repr(C, packed)]", true, false, false, true, true},
      {"#[repr(c, packed)]", true, false, false, true, true},
      {"#[repr(packed, C)]", true, false, false, true, true},
      {"#[repr(C, packed,)]", true, false, false, true, true},
      {"#[repr(C)] #[repr(packed)]", true, false, false, true, true},
      {"#[repr(packed)]", false, false, false, true, false},
      {"#[repr(C)]", true, false, false, false, false},
      {"#[repr(transparent)]", false, true, false, false, true},
      {"#[derive(Clone)] #[repr(transparent)] #[doc = \"x\"]", false, true, false, false, true},
      {"#[repr(u8)]", false, false, true, false, false},
      {"#[repr(u16)]", false, false, false, false, false},
      // One unreadable argument voids the whole attribute, not just that argument.
      {"#[repr(C, packed(1))]", false, false, false, false, false},
      {"#[repr(C, align(8))]", false, false, false, false, false},
      {"#[repr(packed(2))]", false, false, false, false, false},
      {"#[repr(C, packed(1))] #[repr(C)] #[repr(packed)]", true, false, false, true, true},
      {"#[repr()]", false, false, false, false, false},
      {"#[repr]", false, false, false, false, false},
      {"#[repr = \"C\"]", false, false, false, false, false},
      {"#[repr[C, packed]]", false, false, false, false, false},
      // Only the bare single-segment path `repr` counts.
      {"#[core::repr(C, packed)]", false, false, false, false, false},
      {"#[reprs(C, packed)]", false, false, false, false, false},
      {"", false, false, false, false, false},
  };
  for (const ReprCase& c : cases) {
    SCOPED_TRACE(c.attrs);
    // Token texts are views into the source, which must outlive the item.
    const std::string source = std::string(c.attrs) + " struct S { a: u8 }";
    const Item item = parse_item_or_die(source);
    const ReprInfo info = ReprInfo::compute(item, item.attrs);
    EXPECT_EQ(info.repr_c, c.c);
    EXPECT_EQ(info.repr_transparent, c.transparent);
    EXPECT_EQ(info.repr_u8, c.u8);
    EXPECT_EQ(info.repr_packed, c.packed);
    EXPECT_EQ(info.cpacked_or_transparent(), c.cpacked_or_transparent);
  }
}

TEST(IdentListAttributeTest, AcceptsOnlyPlainIdentifierLists) {
  struct Case {
    const char* attr;
    std::vector<std::string> expected;  // empty with `ok` false: no list
    bool ok;
  };
  // `#[x()]` is a list with no entries, whereas `#[x]` is no list at all; the result must keep the
  // two apart.
  const Case cases[] = {
      {"#[x(a, b, c)]", {"a", "b", "c"}, true},
      {"#[x(a,)]", {"a"}, true},
      {"#[x()]", {}, true},
      {"#[x(a::b)]", {}, false},
      {"#[x(a, 1)]", {}, false},
      {"#[x(a b)]", {}, false},
      {"#[x(struct)]", {}, false},
      {"#[x]", {}, false},
      {"#[x = y]", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    const std::string source = std::string(c.attr) + " struct S;";
    const Item item = parse_item_or_die(source);
    // Guards the `attrs[0]` below.
    ASSERT_EQ(item.attrs.size(), 1u);
    const auto idents = ident_list_attribute(item, item.attrs[0]);
    ASSERT_EQ(idents.has_value(), c.ok);
    // A refused attribute passes the ASSERT with no value, so the loop must move on before
    // `*idents` is read.
    if (!idents) continue;
    std::vector<std::string> texts;
    // The list holds token indices, not texts, so each is looked up in the item it came from.
    for (syntax::TokenIndex i : *idents) texts.emplace_back(item.tok(i).text);
    EXPECT_EQ(texts, c.expected);
  }
}

TEST(BodyShapeTest, ReprForAndSemiFor) {
  struct Case {
    const char* item;
    const char* repr;
    const char* semi;
  };
  // Exactly one field gives `transparent`; none, two or three give `C, packed`. The semicolon goes
  // with parentheses only: `struct S;` expects none, although its own source ends in one.
  const Case cases[] = {
      {"struct S;", "C, packed", ""},
      {"struct S {}", "C, packed", ""},
      {"struct S();", "C, packed", ";"},
      {"struct S { a: u8 }", "transparent", ""},
      {"struct S(u8);", "transparent", ";"},
      {"struct S { a: u8, b: u16 }", "C, packed", ""},
      {"struct S(u8, u16, u32);", "C, packed", ";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The source is a string literal, which lives as long as the program, so the views into it
    // need no named string to keep them valid.
    const Item item = parse_item_or_die(c.item);
    EXPECT_TOKENS(repr_for(item.fields), c.repr);
    EXPECT_TOKENS(semi_for(item.fields), c.semi);
  }
}

}  // namespace
}  // namespace corvel::utils
