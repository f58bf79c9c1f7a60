// attrs_test.cc — reading, removing and refusing the #[corvel::...] helper attributes.
#include "utils/attrs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel::utils {
namespace {

using syntax::Item;
using syntax::Span;
using syntax::TokenStream;

// Parses `source` as an item; the text is kept alive for the process, since tokens view it.
Item parse(std::string source) {
  return testing::parse_item_or_die(syntax::intern(std::move(source)));
}

// The source text a span underlines: the item's tokens whose span ids lie within it (lexed
// test input numbers its spans in token order).
std::string underlined(const Item& item, Span span) {
  // Works only on an item that still has the tokens the span covers. Extraction removes helper
  // attributes, so the tests pass a second, untouched parse of the same source. Both ends count: a
  // span from 2 to 4 keeps tokens 2, 3 and 4.
  TokenStream covered;
  for (const syntax::Token& token : item.tokens.tokens()) {
    if (token.span >= span.first && token.span <= span.last) covered.push(token);
  }
  return syntax::print_tokens(covered);
}

// `text` printed the way `underlined` prints tokens; "<item>" stands for all of `item`.
std::string canonical(const Item& item, std::string_view text) {
  if (text == "<item>") return syntax::print_tokens(item.tokens);
  // Lexing and printing evens out the spacing: `a::b` becomes `a :: b` on both sides, so a case
  // can write the text as it stands in its source.
  return syntax::print_tokens(testing::lex_or_die(syntax::intern(std::string(text))));
}

// The options that differ from their defaults, as words in field order.
std::string describe(const CorvelAttrs& attrs) {
  std::string out;
  // Puts a space before each word but the first, so no options at all give an empty string.
  auto word = [&](bool set, const char* text) {
    if (!set) return;
    if (!out.empty()) out += ' ';
    out += text;
  };
  word(attrs.skip_map_kv, "skip_map_kv");
  word(attrs.skip_ord, "skip_ord");
  word(attrs.skip_to_owned, "skip_to_owned");
  word(attrs.skip_from, "skip_from");
  word(attrs.derive_serialize, "serialize");
  word(attrs.derive_deserialize, "deserialize");
  word(attrs.derive_debug, "debug");
  word(attrs.derive_hash, "hash");
  // Set but empty differs from not set: `#[corvel::format()]` gives `format=`, while having no
  // format attribute adds nothing.
  if (attrs.var_format) {
    if (!out.empty()) out += ' ';
    out += "format=" + syntax::print_tokens(*attrs.var_format);
  }
  return out;
}

// Values for the for_varule argument. It picks the macro named in messages, make_ule or
// make_varule, and the options accepted: `skip_derive(ToOwned)` is read for kVarule and refused
// for kUle.
constexpr bool kUle = false;
constexpr bool kVarule = true;

TEST(ExtractAttributesCommonTest, ReadsOptions) {
  struct Case {
    const char* attrs;
    bool for_varule;
    const char* expected;
  };
  // Options are flags, so a repeated Debug changes nothing and several attributes of one kind add
  // up. A trailing comma and an empty list are both accepted.
  const Case cases[] = {
      {"", kUle, ""},
      {"#[corvel::derive(Debug)] #[corvel::derive(Hash)]", kUle, "debug hash"},
      {"#[corvel::derive(Debug, Debug,)]", kUle, "debug"},
      {"#[corvel::derive()]", kUle, ""},
      {"#[corvel::skip_derive(CorvelMapKV)]", kUle, "skip_map_kv"},
      {"#[corvel::skip_derive(Ord, CorvelMapKV,)]", kUle, "skip_map_kv skip_ord"},
      {"#[corvel::skip_derive(ToOwned)] #[corvel::skip_derive(From)]", kVarule,
       "skip_to_owned skip_from"},
      {"#[corvel::derive(Serialize, Deserialize, Debug, Hash)]", kVarule,
       "serialize deserialize debug hash"},
      {"#[corvel::format(corvel::vecs::Index32)]", kVarule, "format=corvel :: vecs :: Index32"},
      {"#[corvel::format()]", kVarule, "format="},
      // A leading `::` adds no segment: still `corvel::derive`.
      {"#[::corvel::derive(Debug)]", kUle, "debug"},
      // Not helper attributes: other first segment, one segment, three segments.
      {"#[other::derive(Debug)] #[corvel(Debug)] #[corvel::derive::x(Debug)]", kUle, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    // Not const, since extraction edits the item it reads; each case therefore parses its own.
    Item item = parse(std::string(c.attrs) + " struct S { a: u8 }");
    auto attrs = extract_attributes_common(item, item.span(), c.for_varule);
    ASSERT_TRUE(attrs.ok()) << attrs.error().message;
    // The words come in the order of describe, not of the source: `Ord, CorvelMapKV` gives
    // `skip_map_kv skip_ord`.
    EXPECT_EQ(describe(*attrs), c.expected);
  }
}

TEST(ExtractAttributesCommonTest, RemovesOnlyHelperAttributes) {
  Item item = parse(
      "#[derive(Clone)] #[corvel::derive(Debug)] #[doc = \"x\"] #[other::derive(Debug)] "
      "#[corvel::skip_derive(Ord)] #[corvel::derive::x(Debug)] struct S { a: u8 }");
  // Only paths of two segments that begin with corvel are taken, which is two of the six
  // attributes here; `corvel::derive::x` has three segments and stays.
  ASSERT_TRUE(extract_attributes_common(item, item.span(), kUle).ok());
  EXPECT_TOKENS(item.print(),
                "#[derive(Clone)] #[doc = \"x\"] #[other::derive(Debug)] "
                "#[corvel::derive::x(Debug)] struct S { a: u8 }");
  ASSERT_EQ(item.attrs.size(), 4u);
  TokenStream second;
  // Attributes are token ranges into the item, so removal must also shift the ranges of those that
  // stay. The doc attribute was third and is now second; a stale range would copy the wrong tokens
  // here.
  second.append(item.tokens, item.attrs[1].tokens);
  EXPECT_TOKENS(second, "#[doc = \"x\"]");
}

TEST(ExtractAttributesCommonTest, RemovesHelperAttributesEvenWhenRefusing) {
  Item item =
      parse("#[corvel::derive(Debug)] #[derive(Clone)] #[corvel::nonsense] struct S { a: u8 }");
  ASSERT_FALSE(extract_attributes_common(item, item.span(), kUle).ok());
  EXPECT_TOKENS(item.print(), "#[derive(Clone)] struct S { a: u8 }");
  EXPECT_EQ(item.attrs.size(), 1u);
}

TEST(ExtractAttributesCommonTest, RefusesInCheckOrder) {
  struct Case {
    const char* attrs;
    bool for_varule;
    const char* message;
    // The underlined source text; "<item>" for the whole item.
    const char* underlined;
  };
  const Case cases[] = {
      {"#[corvel::derive]", kUle,
       "#[corvel::derive(..)] takes in a comma separated list of identifiers", "#[corvel::derive]"},
      // Every list is read; the last unreadable one is reported.
      {"#[corvel::derive(a::b)] #[corvel::derive(Debug)] #[corvel::derive = x]", kUle,
       "#[corvel::derive(..)] takes in a comma separated list of identifiers",
       "#[corvel::derive = x]"},
      {"#[corvel::derive(Debug(x))]", kVarule,
       "#[corvel::derive(..)] takes in a comma separated list of identifiers",
       "#[corvel::derive(Debug(x))]"},
      // Only parentheses hold an argument list.
      {"#[corvel::derive[Debug]]", kVarule,
       "#[corvel::derive(..)] takes in a comma separated list of identifiers",
       "#[corvel::derive[Debug]]"},
      {"#[corvel::format{x}]", kVarule,
       "#[corvel::format(..)] takes in a comma separated list of identifiers",
       "#[corvel::format{x}]"},
      {"#[corvel::skip_derive(1)]", kUle,
       "#[corvel::skip_derive(..)] takes in a comma separated list of identifiers",
       "#[corvel::skip_derive(1)]"},
      // Argument lists are read before leftovers and before option words.
      {"#[corvel::skip_derive(self)] #[corvel::derive]", kUle,
       "#[corvel::derive(..)] takes in a comma separated list of identifiers", "#[corvel::derive]"},
      {"#[corvel::nonsense] #[corvel::derive]", kUle,
       "#[corvel::derive(..)] takes in a comma separated list of identifiers", "#[corvel::derive]"},
      {"#[corvel::format(a)] #[corvel::format(b)]", kVarule,
       "Can only specify a single VarCorvelFormat via #[corvel::format(..)]",
       "#[corvel::format(b)]"},
      {"#[corvel::format(a)] #[corvel::format]", kUle,
       "Can only specify a single VarCorvelFormat via #[corvel::format(..)]", "#[corvel::format]"},
      {"#[corvel::format]", kVarule,
       "#[corvel::format(..)] takes in a comma separated list of identifiers", "#[corvel::format]"},
      {"#[corvel::format = \"x\"] #[corvel::format(y)]", kVarule,
       "#[corvel::format(..)] takes in a comma separated list of identifiers",
       "#[corvel::format = \"x\"]"},
      {"#[corvel::nonsense(Debug)]", kUle, "Found unknown or duplicate attribute for #[make_ule]",
       "#[corvel::nonsense(Debug)]"},
      {"#[corvel::Derive(Debug)] #[corvel::varule(A)]", kVarule,
       "Found unknown or duplicate attribute for #[make_varule]", "#[corvel::Derive(Debug)]"},
      {"#[corvel::derive(Nonsense)] #[corvel::other]", kUle,
       "Found unknown or duplicate attribute for #[make_ule]", "#[corvel::other]"},
      {"#[corvel::derive(Debug, debug)]", kUle,
       "Found unknown derive attribute for #[make_ule]: #[corvel::derive(debug)]", "debug"},
      {"#[corvel::skip_derive(Nonsense)] #[corvel::derive(Ord)]", kVarule,
       "Found unknown derive attribute for #[make_varule]: #[corvel::derive(Ord)]", "Ord"},
      {"#[corvel::skip_derive(ToOwned)]", kUle,
       "Found unknown derive attribute for #[make_ule]: #[corvel::skip_derive(ToOwned)]",
       "ToOwned"},
      {"#[corvel::skip_derive(Ord, From)]", kUle,
       "Found unknown derive attribute for #[make_ule]: #[corvel::skip_derive(From)]", "From"},
      {"#[corvel::skip_derive(Debug)]", kVarule,
       "Found unknown derive attribute for #[make_varule]: #[corvel::skip_derive(Debug)]", "Debug"},
      {"#[corvel::format(Index32)] #[corvel::skip_derive(Hash)]", kUle,
       "Found unknown derive attribute for #[make_ule]: #[corvel::skip_derive(Hash)]", "Hash"},
      {"#[corvel::format(a, b)]", kUle,
       "Found unknown derive attribute for #[make_ule]: #[corvel::format(a , b)]", "a , b"},
      {"#[corvel::derive(Serialize)] #[corvel::format(x)]", kUle,
       "Found unknown derive attribute for #[make_ule]: #[corvel::format(x)]", "x"},
      {"#[corvel::derive(Serialize)]", kUle,
       "#[make_ule] does not support #[corvel::derive(Serialize, Deserialize)]", "<item>"},
      {"#[corvel::derive(Debug, Deserialize)]", kUle,
       "#[make_ule] does not support #[corvel::derive(Serialize, Deserialize)]", "<item>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    const std::string source = std::string(c.attrs) + " struct S { a: u8 }";
    Item item = parse(source);
    const Item original = parse(source);
    auto attrs = extract_attributes_common(item, item.span(), c.for_varule);
    ASSERT_FALSE(attrs.ok()) << describe(*attrs);
    EXPECT_EQ(attrs.error().message, c.message);
    EXPECT_EQ(underlined(original, attrs.error().span), canonical(original, c.underlined));
  }
}

TEST(ExtractAttributesCommonTest, FormatTokensAndTheirSpan) {
  Item item = parse("#[corvel::format(a::B<C>)] struct S { a: u8 }");
  auto attrs = extract_attributes_common(item, item.span(), kVarule);
  ASSERT_TRUE(attrs.ok()) << attrs.error().message;
  ASSERT_TRUE(attrs->var_format.has_value());
  EXPECT_TOKENS(*attrs->var_format, "a::B<C>");
  const Item original = parse("#[corvel::format(a::B<C>)] struct S { a: u8 }");
  // The span covers just the argument between the parentheses, not the attribute around it.
  EXPECT_EQ(underlined(original, attrs->var_format_span), canonical(original, "a::B<C>"));
}

TEST(ExtractFieldAttributesTest, ReadsTheVaruleName) {
  struct Case {
    const char* attrs;
    const char* name;  // nullptr: none
    const char* kept;  // the field's attributes left behind
  };
  const Case cases[] = {
      {"", nullptr, ""},
      {"#[corvel::varule()]", nullptr, ""},
      {"#[corvel::varule(FooULE)]", "FooULE", ""},
      {"#[corvel::varule(FooULE,)]", "FooULE", ""},
      {"#[serde(borrow)] #[corvel::varule(FooULE)] #[doc = \"d\"]", "FooULE",
       "#[serde(borrow)] #[doc = \"d\"]"},
      {"#[other::varule(A)] #[corvel::varule::x(B)]", nullptr,
       "#[other::varule(A)] #[corvel::varule::x(B)]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    Item item = parse("struct S { " + std::string(c.attrs) + " a: u8 }");
    // The second argument is a list inside the first, and the call edits both: tokens leave the
    // item and entries leave the field's list. The result wraps an optional, so having no name is
    // a success and not a refusal.
    auto name = extract_field_attributes(item, item.fields.fields[0].attrs);
    ASSERT_TRUE(name.ok()) << name.error().message;
    // An empty `varule()` counts as no name, the same as no attribute, but it is still removed.
    if (c.name == nullptr) {
      EXPECT_FALSE(name->has_value());
    } else {
      ASSERT_TRUE(name->has_value());
      EXPECT_EQ((*name)->text, c.name);
    }
    EXPECT_TOKENS(item.print(), "struct S { " + std::string(c.kept) + " a: u8 }");
    TokenStream kept;
    // The print above shows that the tokens are right; this reads them through the stored ranges,
    // which must have moved too. In the serde row the doc attribute follows the removed one, so
    // its range is the one that shifts.
    for (const syntax::Attribute& attr : item.fields.fields[0].attrs) {
      kept.append(item.tokens, attr.tokens);
    }
    EXPECT_TOKENS(kept, c.kept);
  }
}

TEST(ExtractFieldAttributesTest, RefusesInCheckOrder) {
  struct Case {
    const char* attrs;
    const char* message;
    const char* underlined;
  };
  // Three checks in order: each varule list must be readable, together they may hold one name, and
  // no other corvel helper may be left. The second row breaks all three and reports `varule(1)`.
  // Names are counted across attributes, so `varule(A, B)` and one attribute each for A and B both
  // underline B. Of several leftovers the first is reported.
  const Case cases[] = {
      {"#[corvel::varule]", "#[corvel::varule(..)] takes in a comma separated list of identifiers",
       "#[corvel::varule]"},
      {"#[corvel::other] #[corvel::varule(A, B)] #[corvel::varule(1)]",
       "#[corvel::varule(..)] takes in a comma separated list of identifiers",
       "#[corvel::varule(1)]"},
      {"#[corvel::varule(A, B)]", "Found multiple #[corvel::varule()] on one field", "B"},
      {"#[corvel::varule(A)] #[corvel::varule(B)]",
       "Found multiple #[corvel::varule()] on one field", "B"},
      {"#[corvel::other] #[corvel::varule(A, B, C)]",
       "Found multiple #[corvel::varule()] on one field", "B"},
      {"#[corvel::varule(A)] #[corvel::derive(Debug)] #[corvel::other]",
       "Found unusable #[corvel::] attrs on field, only #[corvel::varule()] supported",
       "#[corvel::derive(Debug)]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    const std::string source = "struct S { " + std::string(c.attrs) + " a: u8 }";
    Item item = parse(source);
    auto name = extract_field_attributes(item, item.fields.fields[0].attrs);
    ASSERT_FALSE(name.ok());
    EXPECT_EQ(name.error().message, c.message);
    const Item original = parse(source);
    EXPECT_EQ(underlined(original, name.error().span), canonical(original, c.underlined));
    // Checked for each row, so the helper attributes are gone from the field whichever check
    // refused them.
    EXPECT_TOKENS(item.print(), "struct S { a: u8 }");
  }
}

}  // namespace
}  // namespace corvel::utils
