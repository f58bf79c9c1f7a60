// varule_test.cc — #[derive(VarULE)]: the custom validator, the size constant, ordered checks
// (whole expansions are golden files in tests/golden/cases).
#include "varule/varule.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/golden.h"

namespace corvel::varule {
namespace {

using syntax::Item;
using syntax::Span;
using syntax::TokenStream;
using testing::CompileError;
using testing::IsOnlyCompileError;
using testing::lex_or_die;
using testing::parse_item_or_die;

// The build-time layout check at the end of `validate_bytes` of struct `name`: its one sized
// field `.0` of type `u8` is read at `ZERO`, its last field `.1` of type `[u8]` where the
// prefix validators end, at `OFFSET_0`.
std::string layout_check(std::string_view name) {
  // The copy is needed because operator+ joins a std::string with literals but not with a
  // std::string_view.
  const std::string n(name);
  // For "M" this gives `__IMPL_VarULE_FOR_M_ULE_SIZE`. The text below uses `n` both as the Rust
  // type and inside this constant's name, so the helper suits plain names only: for `r#Raw` the
  // constant drops the `r#` and the two spellings differ.
  const std::string size = "__IMPL_VarULE_FOR_" + n + "_ULE_SIZE";
  // The result is a `const _` item, so its asserts run while the Rust code is built. `Probe` is
  // repr(C) with one byte ahead of `value`, so a struct of alignment 1 starts at offset 1 and a
  // more strictly aligned one starts later. For `M(u8, [u8])` the size constant is 1: `.0` is
  // expected at 0, `.1` at 1, and the buffer has 3 bytes.
  return "const _: () = { #[repr(C)] #[allow(dead_code)] struct Probe { byte: u8, value: " + n +
         ", } let buffer = [0u8; " + size +
         " + 2]; let start = buffer.as_ptr(); "
         "let probe = ::core::ptr::slice_from_raw_parts(start, 0) as *const Probe; "
         "let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const " +
         n + "; ::core::assert!(unsafe { ::corvel::ule::__field_at::<" + n +
         ", _>(start, ::core::ptr::addr_of!((*probe).value), 1) }, \"derive(VarULE) must be "
         "applied to a struct whose alignment is 1: its values are read in place from bytes at "
         "any address; was its repr changed by an attribute macro after the derive?\"); "
         "::core::assert!(unsafe { ::corvel::ule::__field_at::<u8, _>(start, "
         "::core::ptr::addr_of!((*this).0), ZERO) }, \"derive(VarULE) read other fields than the "
         "struct has: a field does not start where the sizes of the fields before it add up to; "
         "was the struct changed by an attribute macro after the derive?\"); "
         "::core::assert!(unsafe { ::corvel::ule::__field_at::<[u8], _>(start, "
         "::core::ptr::addr_of!((*this).1), " +
         size + ") } && OFFSET_0 == " + size +
         ", \"derive(VarULE) read other fields than the struct has: the last field does not "
         "start where the sizes of the others add up to; was it changed by an attribute macro "
         "after the derive, a type macro, or a constant named like one the derive declares "
         "(ZERO, SIZE_n, OFFSET_n)?\"); };";
}

// The custom statements stand where the last field's own check would be. Only the attribute
// macro passes them (for its multi-field tail), so this whole expansion is not reachable from
// an entry point and is not among the golden files.
TEST(VarUleDeriveTest, CustomValidatorReplacesTheLastFieldsCheck) {
  // `OFFSET_0` is used above its declaration, which Rust allows for items within a block. Here it
  // is 0 + 1 = 1: empty input fails at `get(1..)`, while one byte leaves an empty tail for the
  // custom check. In `from_bytes_unchecked` the metadata is the length of the tail, not of all
  // bytes, since a pointer to a struct with an unsized last field carries that field's length: 4
  // bytes in give metadata 3.
  const std::string expected = R"(
        const __IMPL_VarULE_FOR_M_ULE_SIZE: usize = 0 + ::core::mem::size_of::<u8>();
        unsafe impl ::corvel::ule::VarULE for M {
            #[inline]
            fn validate_bytes(bytes_one: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
                ::core::debug_assert_eq!(OFFSET_0, __IMPL_VarULE_FOR_M_ULE_SIZE);
                let ::core::option::Option::Some(last_field_bytes) = bytes_one.get(OFFSET_0..) else {
                    return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
                };
                const ZERO: usize = 0;
                ;
                const SIZE_0: usize = ::core::mem::size_of::<u8>();
                const OFFSET_0: usize = ZERO + SIZE_0;
                if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                    <u8 as ::corvel::ule::ULE>::validate_bytes(bytes)?;
                } else {
                    return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
                }
                ;
                multi_check(last_field_bytes)?;
                )" + layout_check("M") +
                               R"(
                ::core::result::Result::Ok(())
            }
            #[inline]
            unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
                unsafe {
                    let unsized_bytes = bytes.get_unchecked(__IMPL_VarULE_FOR_M_ULE_SIZE..);
                    let unsized_ref = <[u8] as ::corvel::ule::VarULE>::from_bytes_unchecked(unsized_bytes);
                    let (_ptr, metadata) = ::core::mem::transmute::<&[u8], (usize, usize)>(unsized_ref);
                    let entire_struct_as_slice: *const [u8] =
                        ::core::ptr::slice_from_raw_parts(bytes.as_ptr(), metadata);
                    &*(entire_struct_as_slice as *const Self)
                }
            }
        }
      )";
  // These tokens are spliced in as they stand, so they must use the name `last_field_bytes` that
  // the generated code binds, and end as a complete statement.
  const TokenStream custom = lex_or_die("multi_check(last_field_bytes)?;");
  // `C` and `packed` stand in two separate attributes here and count together; either one alone is
  // refused in the error table below.
  EXPECT_TOKENS(
      derive_impl(parse_item_or_die("#[repr(C)] #[repr(packed)] struct M(u8, [u8]);"), custom),
      expected);
}

// A raw identifier loses its `r#` inside the constant's name, because `r#` can only begin an
// identifier.
TEST(VarUleDeriveTest, SizeConstantIsNamedAfterTheStructAtTheCallSite) {
  const Item item = parse_item_or_die("#[repr(transparent)] struct r#Raw(str);");
  const TokenStream out = derive_impl(item, std::nullopt);
  // Fatal on purpose: the lines below index `out[1]`, the name that follows the `const` keyword.
  ASSERT_GE(out.size(), 2u);
  EXPECT_TRUE(out[1].is_ident("__IMPL_VarULE_FOR_Raw_ULE_SIZE"));
  EXPECT_EQ(out[1].span, syntax::kCallSite);
}

// Which source range an error must cover: the whole item or just its generics list.
enum class At { Item, Generics };

struct ErrorCase {
  const char* input;
  const char* message;
  At at;
};

constexpr const char* kRepr =
    "derive(VarULE) must be applied to a #[repr(C, packed)] or #[repr(transparent)] type";
constexpr const char* kGenerics = "derive(VarULE) must be applied to a struct without any generics";
// This text is a prefix of kGenerics, so the two are told apart only by comparing whole messages.
constexpr const char* kStruct = "derive(VarULE) must be applied to a struct";
constexpr const char* kNonEmpty = "derive(VarULE) must be applied to a non-empty struct";

// Order shows only where an input breaks two rules: a plain `enum E { A }` lacks the repr and is
// no struct, and must get the repr message.
TEST(VarUleDeriveTest, ChecksRunInOrderAndReportTheFirstFailure) {
  // The `packed(1)` row pins the accepted spelling: rustc treats it like `packed`, yet the derive
  // refuses it.
  const ErrorCase cases[] = {
      {"struct S { rest: [u8] }", kRepr, At::Item},
      {"#[repr(C)] struct S { rest: [u8] }", kRepr, At::Item},
      {"#[repr(packed)] struct S { rest: [u8] }", kRepr, At::Item},
      {"#[repr(C, packed(1))] struct S { rest: [u8] }", kRepr, At::Item},
      {"enum E { A }", kRepr, At::Item},
      {"union U { a: u8 }", kRepr, At::Item},
      // A wrong repr wins over generics.
      {"#[repr(C)] struct S<'a> { a: &'a [u8] }", kRepr, At::Item},
      {"#[repr(C, packed)] struct S<'a> { a: u8, rest: [u8] }", kGenerics, At::Generics},
      {"#[repr(transparent)] struct S<T: ?Sized>(T);", kGenerics, At::Generics},
      {"#[repr(transparent)] struct S<const N: usize>([u8]);", kGenerics, At::Generics},
      {"#[repr(transparent)] enum E { A }", kStruct, At::Item},
      {"#[repr(C, packed)] union U { a: u8 }", kStruct, At::Item},
      {"#[repr(C, packed)] struct S;", kNonEmpty, At::Item},
      {"#[repr(C, packed)] struct S {}", kNonEmpty, At::Item},
      {"#[repr(transparent)] struct S();", kNonEmpty, At::Item},
  };
  for (const ErrorCase& c : cases) {
    // The rows share the same assertions, so the trace is what names the failing input.
    SCOPED_TRACE(c.input);
    const Item item = parse_item_or_die(c.input);
    CompileError error;
    // A failure here ends the whole test, later rows included, since `error` could not be relied
    // on below.
    ASSERT_TRUE(IsOnlyCompileError(derive_impl(item, std::nullopt), &error));
    EXPECT_EQ(error.message, c.message);
    // Runs from the item's first token to its last, for `struct S { rest: [u8] }` from `struct` to
    // the closing brace.
    const Span whole{item.tokens[0].span, item.tokens[item.tokens.size() - 1].span};
    // The generics list is dereferenced only for At::Generics, so use that value only in rows
    // whose input has a generics list.
    const Span expected = c.at == At::Item ? whole : item.span_of(*item.generics.list);
    EXPECT_EQ(error.span.first, expected.first);
    EXPECT_EQ(error.span.last, expected.last);
  }
}

}  // namespace
}  // namespace corvel::varule
