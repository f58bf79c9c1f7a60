// tavlin_test.cc — the Tavlin and From impls for each shape of struct, and when they are absent.
#include "make_varule/tavlin.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "make_varule/expansion.h"
#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel::make_varule {
namespace {

// The generic impls that rebuild the struct (Tavlin and From), concatenated.
syntax::TokenStream tavlin_impls(const Expansion& e) {
  // Requiring `impl<` at the very start leaves out the encoders, which begin with `unsafe`, and
  // the accessor block, which has no generics.
  const std::string impl_prefix = token_text("impl<");
  syntax::TokenStream out;
  for (const syntax::TokenStream& item : e.items) {
    const std::string text = syntax::print_tokens(item);
    // Other generic impls, such as the one for CorvelMapKV, pass the prefix test, so the body is
    // searched too. From is caught by the same word because its body forwards to tavlin_borrow.
    if (text.rfind(impl_prefix, 0) == 0 && text.find("tavlin_borrow") != std::string::npos) {
      // Items are joined in output order, so the expected text must give Tavlin before From. If
      // nothing matches, the stream stays empty and equals an empty expected string.
      out.append(item);
    }
  }
  return out;
}

TEST(TavlinTest, RebuildsEachShapeByBorrowing) {
  // expected holds the Tavlin and From impls together, or nothing when the struct gets neither.
  struct Case {
    std::string source;
    std::string expected;
  };
  // The companion is called FooULE even for struct Bar, so the impls must take its name from the
  // caller and not derive it from the struct. Sized fields are copied out with from_unaligned. A
  // lone unsized field is borrowed straight from its place, as in `&other.1`, while several go
  // through accessors: in (u8, Cow, Corvel) these are other.field_1() and other.field_2(). The
  // stored type follows the field's form: VarCorvelCow<'a, str> borrows from str, but
  // VarCorvel<'a, str> from VarCorvelSlice<str>. One owning field is enough to drop both impls,
  // even beside a Cow.
  const std::vector<Case> cases = {
      {"struct Bar<'a>(u16, Cow<'a, [u8]>);", R"(
        impl<'a> ::corvel::__corvel_internal_reexport::Tavlin<'a, FooULE> for Bar<'a> {
            fn tavlin_borrow(other: &'a FooULE) -> Self {
                Self(<u16 as ::corvel::ule::AsULE>::from_unaligned(other.0),
                     <Cow<'a, [u8]> as ::corvel::__corvel_internal_reexport::Tavlin<'a, [u8]>>::tavlin_borrow(&other.1))
            }
        }
        impl<'a> ::core::convert::From<&'a FooULE> for Bar<'a> {
            fn from(other: &'a FooULE) -> Self {
                <Self as ::corvel::__corvel_internal_reexport::Tavlin<'a, FooULE>>::tavlin_borrow(other)
            }
        })"},
      // Several unsized fields are read through the companion's accessor methods; sized
      // fields come first whatever their position.
      {"struct Foo<'a> { x: Cow<'a, str>, a: u8, y: &'a [u8] }", R"(
        impl<'a> ::corvel::__corvel_internal_reexport::Tavlin<'a, FooULE> for Foo<'a> {
            fn tavlin_borrow(other: &'a FooULE) -> Self {
                Self {
                    a: <u8 as ::corvel::ule::AsULE>::from_unaligned(other.a),
                    x: <Cow<'a, str> as ::corvel::__corvel_internal_reexport::Tavlin<'a, str>>::tavlin_borrow(&other.x()),
                    y: < &'a [u8] as ::corvel::__corvel_internal_reexport::Tavlin<'a, [u8]>>::tavlin_borrow(&other.y())
                }
            }
        }
        impl<'a> ::core::convert::From<&'a FooULE> for Foo<'a> {
            fn from(other: &'a FooULE) -> Self {
                <Self as ::corvel::__corvel_internal_reexport::Tavlin<'a, FooULE>>::tavlin_borrow(other)
            }
        })"},
      // The struct's own lifetime name throughout.
      {"struct Foo<'data>(u8, Cow<'data, str>, Corvel<'data, u32>);", R"(
        impl<'data> ::corvel::__corvel_internal_reexport::Tavlin<'data, FooULE> for Foo<'data> {
            fn tavlin_borrow(other: &'data FooULE) -> Self {
                Self(<u8 as ::corvel::ule::AsULE>::from_unaligned(other.0),
                     <Cow<'data, str> as ::corvel::__corvel_internal_reexport::Tavlin<'data, str>>::tavlin_borrow(&other.field_1()),
                     <Corvel<'data, u32> as ::corvel::__corvel_internal_reexport::Tavlin<'data, ::corvel::CorvelSlice<u32> >>::tavlin_borrow(&other.field_2()))
            }
        }
        impl<'data> ::core::convert::From<&'data FooULE> for Foo<'data> {
            fn from(other: &'data FooULE) -> Self {
                <Self as ::corvel::__corvel_internal_reexport::Tavlin<'data, FooULE>>::tavlin_borrow(other)
            }
        })"},
      {"#[corvel::skip_derive(From)] struct Foo<'a> { #[corvel::varule(N)] f: p::P<'a> }", R"(
        impl<'a> ::corvel::__corvel_internal_reexport::Tavlin<'a, FooULE> for Foo<'a> {
            fn tavlin_borrow(other: &'a FooULE) -> Self {
                Self { f: <p::P<'a> as ::corvel::__corvel_internal_reexport::Tavlin<'a, N>>::tavlin_borrow(&other.f) }
            }
        })"},
      {"struct Foo<'a> { a: u8, v: VarCorvelCow<'a, str>, w: VarCorvel<'a, str> }", R"(
        impl<'a> ::corvel::__corvel_internal_reexport::Tavlin<'a, FooULE> for Foo<'a> {
            fn tavlin_borrow(other: &'a FooULE) -> Self {
                Self {
                    a: <u8 as ::corvel::ule::AsULE>::from_unaligned(other.a),
                    v: <VarCorvelCow<'a, str> as ::corvel::__corvel_internal_reexport::Tavlin<'a, str>>::tavlin_borrow(&other.v()),
                    w: <VarCorvel<'a, str> as ::corvel::__corvel_internal_reexport::Tavlin<'a, ::corvel::VarCorvelSlice<str> >>::tavlin_borrow(&other.w())
                }
            }
        }
        impl<'a> ::core::convert::From<&'a FooULE> for Foo<'a> {
            fn from(other: &'a FooULE) -> Self {
                <Self as ::corvel::__corvel_internal_reexport::Tavlin<'a, FooULE>>::tavlin_borrow(other)
            }
        })"},
      // A field that owns its data cannot borrow back: no impl, lifetime or not.
      {"struct Foo<'a> { s: String }", ""},
      {"struct Foo { v: Vec<u8> }", ""},
      {"struct Foo<'a> { b: Box<[u8]>, c: Cow<'a, str> }", ""},
      {"struct Foo(Box<str>);", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Expansion e = expand(c.source);
    // An owning field must leave the impls out silently. That separates `struct Foo { v: Vec<u8>
    // }`, which expands without an error, from a struct that has a borrowable field and no
    // lifetime, for which the driver test expects one.
    EXPECT_TRUE(testing::compile_errors(e.out).empty());
    // The whole text is compared, so skip_derive(From) has to remove From and leave Tavlin as it
    // was.
    EXPECT_TOKENS(tavlin_impls(e), c.expected);
  }
}

}  // namespace
}  // namespace corvel::make_varule
