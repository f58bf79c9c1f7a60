// ule_test.cc — #[derive(ULE)]: spans, field declarations and the ordered checks (whole
// expansions are golden files in tests/golden/cases).
#include "ule/ule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/golden.h"
#include "utils/fields.h"

namespace corvel::ule {
namespace {

using syntax::Item;
using syntax::Span;
using syntax::TokenStream;
using testing::CompileError;
using testing::IsOnlyCompileError;
using testing::parse_item_or_die;
using utils::FieldInfo;

TEST(UleDeriveTest, GeneratedNamesCarryTheirSpans) {
  const Item item = parse_item_or_die("#[repr(C, packed)] struct S { a: u8, b: u16 }");
  const TokenStream out = derive_impl(item);
  const syntax::SpanId name_span = item.name_token().span;
  // A field's span starts at its first token, which is its name here, as neither field has
  // attributes or a visibility.
  const syntax::SpanId a_span = item.span_of(item.fields.fields[0].tokens).first;
  const syntax::SpanId b_span = item.span_of(item.fields.fields[1].tokens).first;
  // The checks in the loop run only for names that turn up, so output without them would pass;
  // this flag proves that a name belonging to the second field was seen.
  bool saw_offset_1 = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const syntax::Token& t = out[i];
    if (t.is_ident("S")) {
      EXPECT_EQ(t.span, name_span);
    } else if (t.is_ident("OFFSET_1") || t.is_ident("SIZE_1")) {
      // Fields are numbered from 0, so OFFSET_1 and SIZE_1 belong to b and must point at it, not
      // at a.
      saw_offset_1 = true;
      EXPECT_EQ(t.span, b_span);
    } else if (t.is_ident("__field_at")) {
      // The field's type and offset check is reported at the field it checks.
      EXPECT_TRUE(t.span == a_span || t.span == b_span);
    } else if (t.is_ident("bytes_all") || t.is_ident("bytes_one") || t.is_ident("ZERO")) {
      EXPECT_EQ(t.span, syntax::kCallSite);
    }
  }
  EXPECT_TRUE(saw_offset_1);
}

TEST(MakeUleFieldsTest, DeclaresEachFieldInItsUleForm) {
  const Item named = parse_item_or_die("struct S { pub(crate) a: u32, b: char }");
  const std::vector<TokenStream> decls =
      make_ule_fields(FieldInfo::make_list(named, named.fields.fields));
  ASSERT_EQ(decls.size(), 2u);
  EXPECT_TOKENS(decls[0], "pub(crate) a: <u32 as ::corvel::ule::AsULE>::ULE");
  EXPECT_TOKENS(decls[1], "b: <char as ::corvel::ule::AsULE>::ULE");

  const Item tuple = parse_item_or_die("struct T(pub u8, Option<u16>);");
  const std::vector<TokenStream> tuple_decls =
      make_ule_fields(FieldInfo::make_list(tuple, tuple.fields.fields));
  ASSERT_EQ(tuple_decls.size(), 2u);
  EXPECT_TOKENS(tuple_decls[0], "pub <u8 as ::corvel::ule::AsULE>::ULE");
  EXPECT_TOKENS(tuple_decls[1], "<Option<u16> as ::corvel::ule::AsULE>::ULE");
}

TEST(GenerateUleValidatorsTest, EmptyListChecksNothing) {
  // The results depend on each other: total is the name of a constant that the code declares. With
  // no fields that is ZERO, so the code must still declare it or total would name nothing.
  const auto [code, total, fields_at] = generate_ule_validators({});
  EXPECT_TOKENS(code, "const ZERO: usize = 0;");
  EXPECT_TRUE(total.is_ident("ZERO"));
  EXPECT_TRUE(fields_at.empty());
}

// Which span a failing check points at.
enum class At { Item, Generics };

struct ErrorCase {
  const char* input;
  const char* message;
  At at;
};

constexpr const char* kRepr =
    "derive(ULE) must be applied to a #[repr(C, packed)] or #[repr(transparent)] type";
// Lifetime, type and const parameters all lead to this message.
constexpr const char* kGenerics = "derive(ULE) must be applied to a struct without any generics";
constexpr const char* kStruct = "derive(ULE) must be applied to a struct";
constexpr const char* kNonEmpty = "derive(ULE) must be applied to a non-empty struct";

TEST(UleDeriveTest, ChecksRunInOrderAndReportTheFirstFailure) {
  // The order is repr, generics, struct, then non-empty. Rows that break two rules pin it: the
  // transparent `enum E<T>` is not a struct either, but gets the generics message.
  const ErrorCase cases[] = {
      {"struct S { a: u8 }", kRepr, At::Item},
      {"#[repr(C)] struct S { a: u8 }", kRepr, At::Item},
      {"#[repr(packed)] struct S { a: u8 }", kRepr, At::Item},
      {"#[repr(C, packed(1))] struct S { a: u8 }", kRepr, At::Item},
      // The repr check comes first: enums and generic structs without it get its message.
      {"enum E { A }", kRepr, At::Item},
      {"struct S<T> { a: T }", kRepr, At::Item},
      {"#[repr(C, packed)] struct S<'a> { a: &'a u8 }", kGenerics, At::Generics},
      {"#[repr(C, packed)] struct S<T> { a: T }", kGenerics, At::Generics},
      {"#[repr(transparent)] struct S<const N: usize>([u8; N]);", kGenerics, At::Generics},
      // Generics come before the item kind.
      {"#[repr(transparent)] enum E<T> { A(T) }", kGenerics, At::Generics},
      {"#[repr(transparent)] enum E { A }", kStruct, At::Item},
      {"#[repr(C, packed)] union U { a: u8 }", kStruct, At::Item},
      {"#[repr(C, packed)] struct S;", kNonEmpty, At::Item},
      {"#[repr(C, packed)] struct S {}", kNonEmpty, At::Item},
      {"#[repr(transparent)] struct S();", kNonEmpty, At::Item},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.input);
    const Item item = parse_item_or_die(c.input);
    CompileError error;
    // A refused item yields nothing but the error, so no part of an impl may come with it.
    ASSERT_TRUE(IsOnlyCompileError(derive_impl(item), &error));
    EXPECT_EQ(error.message, c.message);
    // Runs from the first token to the last, attributes included, so for a row with a repr it
    // starts at the `#`.
    const Span whole{item.tokens[0].span, item.tokens[item.tokens.size() - 1].span};
    // The list is dereferenced only for rows marked Generics, whose inputs all have one; other
    // rows, such as `struct S;`, do not.
    const Span expected = c.at == At::Item ? whole : item.span_of(*item.generics.list);
    EXPECT_EQ(error.span.first, expected.first);
    EXPECT_EQ(error.span.last, expected.last);
  }
}

}  // namespace
}  // namespace corvel::ule
