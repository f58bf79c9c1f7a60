// fields_test.cc — field descriptions, field lists and the per-field offset chain.
#include "utils/fields.h"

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

// Index of the first token of `item` with the given text (fails the test when absent).
syntax::TokenIndex find_token(const Item& item, std::string_view text) {
  // The scan compares whole token texts in source order and stops at the first match. Looking up a
  // field name therefore works only if no earlier token has the same text.
  for (std::uint32_t i = 0; i < item.tokens.size(); ++i) {
    if (item.tokens[i].text == text) return syntax::TokenIndex{i};
  }
  // A function that returns a value cannot use a fatal ASSERT, so the failure is recorded and the
  // caller carries on with a default index.
  ADD_FAILURE() << "no token `" << text << "` in the item";
  return syntax::TokenIndex{};
}

TEST(WrapFieldInitsTest, BracketsFollowTheBody) {
  const Item named = parse_item_or_die("struct S { a: u8, b: u8 }");
  const Item tuple = parse_item_or_die("struct S(u8, u8);");
  // The same two initialisers go into both bodies, although `a: 1` would not suit a tuple struct.
  // This shows that the brackets depend on the body alone and the contents are passed through. The
  // comma inside `f(x, y)` belongs to one initialiser and is not a separator.
  const std::vector<TokenStream> two = {testing::lex_or_die("a: 1"),
                                        testing::lex_or_die("b: f(x, y)")};
  const std::vector<TokenStream> one = {testing::lex_or_die("7")};
  EXPECT_TOKENS(wrap_field_inits(two, named.fields), "{ a: 1, b: f(x, y) }");
  EXPECT_TOKENS(wrap_field_inits(two, tuple.fields), "( a: 1, b: f(x, y) )");
  EXPECT_TOKENS(wrap_field_inits(one, tuple.fields), "(7)");
  // No initialisers still gives the pair of braces, not an empty stream.
  EXPECT_TOKENS(wrap_field_inits({}, named.fields), "{}");
}

TEST(SuffixedIdentTest, NameUnderscoreNumberWithGivenSpan) {
  const Token t = suffixed_ident("OFFSET", 3, 42);
  EXPECT_TRUE(t.is_ident("OFFSET_3"));
  EXPECT_EQ(t.span, 42u);
  EXPECT_TRUE(suffixed_ident("field", 0, 0).is_ident("field_0"));
}

TEST(FieldInfoTest, NamedFields) {
  const Item item = parse_item_or_die("struct S { pub a: u8, #[doc = \"d\"] b: [u16; 2] }");
  const std::vector<FieldInfo> list = FieldInfo::make_list(item, item.fields.fields);
  ASSERT_EQ(list.size(), 2u);
  const FieldInfo& b = list[1];
  // The first `b` token is the field's name, since the attribute before it holds only `doc` and
  // the literal `"d"`. Its span is what the accessor and the getter must carry.
  const Token& b_name = item.tok(find_token(item, "b"));
  EXPECT_EQ(b.index, 1u);
  // The addresses are compared: a FieldInfo points at the field inside `item`, so the item has to
  // outlive the list.
  EXPECT_EQ(b.field, &item.fields.fields[1]);
  EXPECT_TOKENS(b.accessor, "b");
  ASSERT_EQ(b.accessor.size(), 1u);
  EXPECT_EQ(b.accessor[0].span, b_name.span);
  EXPECT_TOKENS(b.getter(), "b");
  EXPECT_EQ(b.getter()[0].span, b_name.span);
  // The setter is the name with its colon, the part that goes before the value in a braced
  // initialiser.
  EXPECT_TOKENS(b.setter(), "b :");
  EXPECT_EQ(b.getter_doc_name(), "the unsized `b` field");

  // `append_to` adds to the stream it is given, so each part is collected in a stream of its own.
  TokenStream ty, vis_a, vis_b;
  b.ty().append_to(ty);
  list[0].vis().append_to(vis_a);
  b.vis().append_to(vis_b);
  EXPECT_TOKENS(ty, "[u16; 2]");
  EXPECT_TOKENS(vis_a, "pub");
  EXPECT_TOKENS(vis_b, "");
  // The whole field, its attribute included.
  // The item has no attribute of its own, so the first `#` is `b`'s.
  EXPECT_EQ(b.span().first, item.tok(find_token(item, "#")).span);
}

TEST(FieldInfoTest, UnnamedFields) {
  const Item item = parse_item_or_die("struct T(u8, pub u16, [u8; 3]);");
  const std::vector<FieldInfo> list = FieldInfo::make_list(item, item.fields.fields);
  ASSERT_EQ(list.size(), 3u);
  const FieldInfo& third = list[2];
  // The third field has neither attribute nor visibility, so its first token is the `[` of `[u8;
  // 3]`. The getter `field_2` is made up and has no token in the source, so it takes this span.
  const syntax::SpanId field_start = item.tokens[item.fields.fields[2].tokens.begin].span;
  EXPECT_EQ(third.index, 2u);
  EXPECT_TOKENS(third.accessor, "2");
  ASSERT_EQ(third.accessor.size(), 1u);
  EXPECT_TRUE(third.accessor[0].is_literal());
  // The index `2` is not written anywhere in the item, so its literal gets the call site.
  EXPECT_EQ(third.accessor[0].span, syntax::kCallSite);
  EXPECT_TOKENS(third.getter(), "field_2");
  EXPECT_EQ(third.getter()[0].span, field_start);
  // A tuple initialiser names no field, so there is nothing to put before the value.
  EXPECT_TOKENS(third.setter(), "");
  EXPECT_EQ(third.getter_doc_name(), "tuple struct field #2");
  EXPECT_TOKENS(list[1].getter(), "field_1");
  EXPECT_TOKENS(list[0].accessor, "0");
}

TEST(FieldInfoTest, MakeListOfAPrefixNumbersFromZero) {
  const Item item = parse_item_or_die("struct S { a: u8, b: u16, c: [u8] }");
  // The third argument is how many leading fields to take: 2 keeps `a` and `b` and leaves out the
  // unsized `c`. A count of 0, checked below, gives an empty list.
  const std::vector<FieldInfo> prefix = FieldInfo::make_list(item, item.fields.fields, 2);
  ASSERT_EQ(prefix.size(), 2u);
  EXPECT_EQ(prefix[0].index, 0u);
  EXPECT_EQ(prefix[1].index, 1u);
  EXPECT_TOKENS(prefix[1].accessor, "b");
  EXPECT_TRUE(FieldInfo::make_list(item, item.fields.fields, 0).empty());
}

// A callback that records what it was given and emits `check(start, size);`.
struct Recorder {
  // One entry per callback run, written as index, start constant and size constant:
  // `1:OFFSET_0:SIZE_1` is the second field, which starts where the first one ends.
  std::vector<std::string> calls;
  std::vector<syntax::SpanId> size_spans;
  auto callback() {
    // The lambda holds `this`, so the Recorder must stay alive for as long as the callback may
    // run.
    return [this](const FieldInfo& info, const Token& start, const Token& size) {
      calls.push_back(std::to_string(info.index) + ":" + std::string(start.text) + ":" +
                      std::string(size.text));
      size_spans.push_back(size.span);
      static const syntax::Template kCheck("check(#start, #size);");
      return kCheck.expand({{"start", start}, {"size", size}});
    };
  }
};

TEST(GeneratePerFieldOffsetsTest, EmptyListIsJustZero) {
  Recorder recorder;
  // Even without fields the total has to be a name the caller can use, so `ZERO` is declared and
  // returned, and the callback is never run.
  const auto [code, total] = generate_per_field_offsets({}, false, recorder.callback());
  EXPECT_TOKENS(code, "const ZERO: usize = 0;");
  EXPECT_TRUE(total.is_ident("ZERO"));
  EXPECT_EQ(total.span, syntax::kCallSite);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST(GeneratePerFieldOffsetsTest, ChainsOffsetsFieldByField) {
  const Item item = parse_item_or_die("struct S { a: A, b: foo::B<u8> }");
  const std::vector<FieldInfo> fields = FieldInfo::make_list(item, item.fields.fields);
  Recorder recorder;
  const auto [code, total] = generate_per_field_offsets(fields, false, recorder.callback());
  // Each field adds a size and an end offset, and starts at the end of the field before it. If `A`
  // took 3 bytes and `foo::B<u8>` 2, then OFFSET_0 would be 3 and OFFSET_1 would be 5, with the
  // second check starting at 3. The returned total is the last OFFSET, that is, the size of all
  // the fields together. The callback's tokens follow the two constants they refer to, and the
  // lone `;` tokens are part of the expected output.
  EXPECT_TOKENS(code, R"(
    const ZERO: usize = 0;
    ; const SIZE_0: usize = ::core::mem::size_of::<A>();
    const OFFSET_0: usize = ZERO + SIZE_0;
    check(ZERO, SIZE_0); ;
    ; const SIZE_1: usize = ::core::mem::size_of::<foo::B<u8> >();
    const OFFSET_1: usize = OFFSET_0 + SIZE_1;
    check(OFFSET_0, SIZE_1); ;
  )");
  EXPECT_TRUE(total.is_ident("OFFSET_1"));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"0:ZERO:SIZE_0", "1:OFFSET_0:SIZE_1"}));

  // Numbered constants carry their field's span, the rest the call site.
  const syntax::SpanId a_span = item.tok(find_token(item, "a")).span;
  const syntax::SpanId b_span = item.tok(find_token(item, "b")).span;
  EXPECT_EQ(recorder.size_spans, (std::vector<syntax::SpanId>{a_span, b_span}));
  EXPECT_EQ(total.span, b_span);
  // Only the constants and the `const` and `usize` tokens are checked here. The item itself never
  // mentions `usize`, so each one found was generated; a field of that type would bring in a token
  // with a span of its own.
  for (std::size_t i = 0; i < code.size(); ++i) {
    const Token& t = code[i];
    if (t.is_ident("SIZE_0") || t.is_ident("OFFSET_0")) {
      EXPECT_EQ(t.span, a_span) << i;
    } else if (t.is_ident("SIZE_1") || t.is_ident("OFFSET_1")) {
      EXPECT_EQ(t.span, b_span) << i;
    } else if (t.is_ident("ZERO") || t.is_ident("usize") || t.is_ident("const")) {
      EXPECT_EQ(t.span, syntax::kCallSite) << i;
    }
  }
}

TEST(GeneratePerFieldOffsetsTest, ThroughAsUleWrapsEachType) {
  const Item item = parse_item_or_die("struct S(u32, char);");
  const std::vector<FieldInfo> fields = FieldInfo::make_list(item, item.fields.fields);
  Recorder recorder;
  const auto [code, total] = generate_per_field_offsets(fields, true, recorder.callback());
  EXPECT_TOKENS(code, R"(
    const ZERO: usize = 0;
    ; const SIZE_0: usize = ::core::mem::size_of::< <u32 as ::corvel::ule::AsULE>::ULE>();
    const OFFSET_0: usize = ZERO + SIZE_0;
    check(ZERO, SIZE_0); ;
    ; const SIZE_1: usize = ::core::mem::size_of::< <char as ::corvel::ule::AsULE>::ULE>();
    const OFFSET_1: usize = OFFSET_0 + SIZE_1;
    check(OFFSET_0, SIZE_1); ;
  )");
  EXPECT_TRUE(total.is_ident("OFFSET_1"));
}

}  // namespace
}  // namespace corvel::utils
