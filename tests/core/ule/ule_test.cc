// ule_test.cc — #[derive(ULE)]: golden expansions, field declarations and the ordered checks.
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

struct GoldenCase {
  const char* name;
  const char* input;
  const char* expected;
};

TEST(UleDeriveTest, GoldenExpansions) {
  const GoldenCase cases[] = {
      {"named fields, C packed", R"(
        #[repr(C, packed)]
        pub struct S { a: u8, pub b: [u8; 3] }
      )",
       R"(
        unsafe impl corvel::ule::ULE for S {
            #[inline]
            fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), corvel::ule::UleError> {
                const SIZE: usize = ::core::mem::size_of::<S>();
                const _: () = ::core::assert!(SIZE != 0,
                    "derive(ULE) must be applied to a struct whose size is not zero: a zero-sized value )"
       R"(has no bytes, so a slice of them cannot be read back from bytes");
                                #[expect(clippy::modulo_one)]
                if bytes_all.len() % SIZE != 0 {
                    return ::core::result::Result::Err(corvel::ule::UleError::length::<Self>(bytes_all.len()));
                }
                #[expect(clippy::indexing_slicing)]
                for bytes_one in bytes_all.chunks_exact(SIZE) {
                    const ZERO: usize = 0;
                    ;
                    const SIZE_0: usize = ::core::mem::size_of::<u8>();
                    const OFFSET_0: usize = ZERO + SIZE_0;
                    if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                        <u8 as corvel::ule::ULE>::validate_bytes(bytes)?;
                    } else {
                        return ::core::result::Result::Err(corvel::ule::UleError::parse::<Self>());
                    }
                    ;
                    ;
                    const SIZE_1: usize = ::core::mem::size_of::<[u8; 3]>();
                    const OFFSET_1: usize = OFFSET_0 + SIZE_1;
                    if let ::core::option::Option::Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
                        <[u8; 3] as corvel::ule::ULE>::validate_bytes(bytes)?;
                    } else {
                        return ::core::result::Result::Err(corvel::ule::UleError::parse::<Self>());
                    }
                    ;
                    const {
                        if false {
                            let this: *const S = corvel::ule::__never_a_pointer();
                            corvel::ule::__field_type_is::<u8 , _>(unsafe { ::core::ptr::addr_of!((*this).a) });
                            corvel::ule::__field_type_is::<[u8; 3] , _>(unsafe { ::core::ptr::addr_of!((*this).b) });
                        }
                    };
                    debug_assert_eq!(OFFSET_1, SIZE);
                    const _: () = ::core::assert!(OFFSET_1 == SIZE,
                        "derive(ULE) read other fields than the struct has: their sizes do not add )"
       R"(up to the struct's size; was it changed by an attribute macro after the )"
       R"(derive, a type macro, or a constant named like one the derive declares )"
       R"((SIZE, ZERO, SIZE_n, OFFSET_n)?");
                }
                ::core::result::Result::Ok(())
            }
        }
      )"},
      // A where-clause without parameters is accepted and left out of the impl.
      {"transparent tuple struct with where-clause", R"(
        #[derive(Clone, Copy)]
        #[repr(transparent)]
        struct W(<u32 as corvel::ule::AsULE>::ULE) where u32: Copy;
      )",
       R"(
        unsafe impl corvel::ule::ULE for W {
            #[inline]
            fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), corvel::ule::UleError> {
                const SIZE: usize = ::core::mem::size_of::<W>();
                const _: () = ::core::assert!(SIZE != 0,
                    "derive(ULE) must be applied to a struct whose size is not zero: a zero-sized value )"
       R"(has no bytes, so a slice of them cannot be read back from bytes");
                                #[expect(clippy::modulo_one)]
                if bytes_all.len() % SIZE != 0 {
                    return ::core::result::Result::Err(corvel::ule::UleError::length::<Self>(bytes_all.len()));
                }
                #[expect(clippy::indexing_slicing)]
                for bytes_one in bytes_all.chunks_exact(SIZE) {
                    const ZERO: usize = 0;
                    ;
                    const SIZE_0: usize = ::core::mem::size_of::< <u32 as corvel::ule::AsULE>::ULE>();
                    const OFFSET_0: usize = ZERO + SIZE_0;
                    if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                        < <u32 as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::validate_bytes(bytes)?;
                    } else {
                        return ::core::result::Result::Err(corvel::ule::UleError::parse::<Self>());
                    }
                    ;
                    const {
                        if false {
                            let this: *const W = corvel::ule::__never_a_pointer();
                            corvel::ule::__field_type_is::< <u32 as corvel::ule::AsULE>::ULE , _>(unsafe { ::core::ptr::addr_of!((*this).0) });
                        }
                    };
                    debug_assert_eq!(OFFSET_0, SIZE);
                    const _: () = ::core::assert!(OFFSET_0 == SIZE,
                        "derive(ULE) read other fields than the struct has: their sizes do not add )"
       R"(up to the struct's size; was it changed by an attribute macro after the )"
       R"(derive, a type macro, or a constant named like one the derive declares )"
       R"((SIZE, ZERO, SIZE_n, OFFSET_n)?");
                }
                ::core::result::Result::Ok(())
            }
        }
      )"},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TOKENS(derive_impl(parse_item_or_die(c.input)), c.expected);
  }
}

TEST(UleDeriveTest, GeneratedNamesCarryTheirSpans) {
  const Item item = parse_item_or_die("#[repr(C, packed)] struct S { a: u8, b: u16 }");
  const TokenStream out = derive_impl(item);
  const syntax::SpanId name_span = item.name_token().span;
  const syntax::SpanId a_span = item.span_of(item.fields.fields[0].tokens).first;
  const syntax::SpanId b_span = item.span_of(item.fields.fields[1].tokens).first;
  bool saw_offset_1 = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const syntax::Token& t = out[i];
    if (t.is_ident("S")) {
      EXPECT_EQ(t.span, name_span);
    } else if (t.is_ident("OFFSET_1") || t.is_ident("SIZE_1")) {
      saw_offset_1 = true;
      EXPECT_EQ(t.span, b_span);
    } else if (t.is_ident("__field_type_is")) {
      // The field type check is reported at the field it checks.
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
  EXPECT_TOKENS(decls[0], "pub(crate) a: <u32 as corvel::ule::AsULE>::ULE");
  EXPECT_TOKENS(decls[1], "b: <char as corvel::ule::AsULE>::ULE");

  const Item tuple = parse_item_or_die("struct T(pub u8, Option<u16>);");
  const std::vector<TokenStream> tuple_decls =
      make_ule_fields(FieldInfo::make_list(tuple, tuple.fields.fields));
  ASSERT_EQ(tuple_decls.size(), 2u);
  EXPECT_TOKENS(tuple_decls[0], "pub <u8 as corvel::ule::AsULE>::ULE");
  EXPECT_TOKENS(tuple_decls[1], "<Option<u16> as corvel::ule::AsULE>::ULE");
}

TEST(GenerateUleValidatorsTest, EmptyListChecksNothing) {
  const auto [code, total] = generate_ule_validators({});
  EXPECT_TOKENS(code, "const ZERO: usize = 0;");
  EXPECT_TRUE(total.is_ident("ZERO"));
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
constexpr const char* kGenerics = "derive(ULE) must be applied to a struct without any generics";
constexpr const char* kStruct = "derive(ULE) must be applied to a struct";
constexpr const char* kNonEmpty = "derive(ULE) must be applied to a non-empty struct";

TEST(UleDeriveTest, ChecksRunInOrderAndReportTheFirstFailure) {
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
    ASSERT_TRUE(IsOnlyCompileError(derive_impl(item), &error));
    EXPECT_EQ(error.message, c.message);
    const Span whole{item.tok(0).span, item.tok(item.tokens.size() - 1).span};
    const Span expected = c.at == At::Item ? whole : item.span_of(*item.generics.list);
    EXPECT_EQ(error.span.first, expected.first);
    EXPECT_EQ(error.span.last, expected.last);
  }
}

}  // namespace
}  // namespace corvel::ule
