// struct_form_test.cc — #[make_ule] on structs: golden expansions, option switches, refusals.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "make_ule/expand_fixture.h"
#include "support/golden.h"
#include "syntax/printer.h"
#include "ule/ule.h"

namespace corvel::make_ule {
namespace {

using testing::CompileError;
using testing::IsOnlyCompileError;

// One whole expansion, the ULE derive's part included, written out as the user would see it.
TEST(MakeUleStructTest, NamedStructGolden) {
  const Expansion e = expand(R"(
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
    #[corvel::derive(Debug)]
    /// A point.
    pub struct Point { pub x: u32, #[serde(skip)] y: char }
  )",
                             "PointULE");
  EXPECT_TOKENS(e.out, R"(
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
    #[doc = " A point."]
    pub struct Point { pub x: u32, #[serde(skip)] y: char }

    impl corvel::ule::AsULE for Point {
      type ULE = PointULE;
      fn to_unaligned(self) -> Self::ULE {
        PointULE {
          x: <u32 as corvel::ule::AsULE>::to_unaligned(self.x),
          y: <char as corvel::ule::AsULE>::to_unaligned(self.y)
        }
      }
      fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self {
          x: <u32 as corvel::ule::AsULE>::from_unaligned(unaligned.x),
          y: <char as corvel::ule::AsULE>::from_unaligned(unaligned.y)
        }
      }
    }

    #[repr(C, packed)]
    #[derive(Copy, Clone, PartialEq, Eq)]
    #[doc = "[`ULE`](corvel::ule::ULE) type for [`Point`]"]
    #[allow(missing_docs)]
    pub struct PointULE {
      pub x: <u32 as corvel::ule::AsULE>::ULE,
      y: <char as corvel::ule::AsULE>::ULE
    }

    unsafe impl corvel::ule::ULE for PointULE {
      #[inline]
      fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), corvel::ule::UleError> {
        const SIZE: usize = ::core::mem::size_of::<PointULE>();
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
          ;
          const SIZE_1: usize = ::core::mem::size_of::< <char as corvel::ule::AsULE>::ULE>();
          const OFFSET_1: usize = OFFSET_0 + SIZE_1;
          if let ::core::option::Option::Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
            < <char as corvel::ule::AsULE>::ULE as corvel::ule::ULE>::validate_bytes(bytes)?;
          } else {
            return ::core::result::Result::Err(corvel::ule::UleError::parse::<Self>());
          }
          ;
          const {
              if false {
                  let this: *const PointULE = corvel::ule::__never_a_pointer();
                  corvel::ule::__field_type_is::< <u32 as corvel::ule::AsULE>::ULE , _>(unsafe { ::core::ptr::addr_of!((*this).x) });
                  corvel::ule::__field_type_is::< <char as corvel::ule::AsULE>::ULE , _>(unsafe { ::core::ptr::addr_of!((*this).y) });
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

    impl core::cmp::PartialOrd for PointULE {
      fn partial_cmp(&self, other: &Self) -> ::core::option::Option<core::cmp::Ordering> {
        ::core::option::Option::Some(self.cmp(other))
      }
    }
    impl core::cmp::Ord for PointULE {
      fn cmp(&self, other: &Self) -> core::cmp::Ordering {
        let this = <Point as corvel::ule::AsULE>::from_unaligned(*self);
        let other = <Point as corvel::ule::AsULE>::from_unaligned(*other);
        <Point as core::cmp::Ord>::cmp(&this, &other)
      }
    }

    impl core::fmt::Debug for PointULE {
      fn fmt(&self, f: &mut core::fmt::Formatter) -> core::fmt::Result {
        let this = <Point as corvel::ule::AsULE>::from_unaligned(*self);
        <Point as core::fmt::Debug>::fmt(&this, f)
      }
    }

    impl<'a> corvel::maps::CorvelMapKV<'a> for Point {
      type Container = corvel::Corvel<'a, Point>;
      type Slice = corvel::CorvelSlice<Point>;
      type GetType = PointULE;
      type OwnedType = Point;
    }
  )");
}

// The pieces of an expansion of `S` into `SULE`, for composing expected outputs.
constexpr const char* kOrdImpls = R"(
  impl core::cmp::PartialOrd for SULE {
    fn partial_cmp(&self, other: &Self) -> ::core::option::Option<core::cmp::Ordering> { ::core::option::Option::Some(self.cmp(other)) }
  }
  impl core::cmp::Ord for SULE {
    fn cmp(&self, other: &Self) -> core::cmp::Ordering {
      let this = <S as corvel::ule::AsULE>::from_unaligned(*self);
      let other = <S as corvel::ule::AsULE>::from_unaligned(*other);
      <S as core::cmp::Ord>::cmp(&this, &other)
    }
  }
)";
constexpr const char* kHashImpl = R"(
  #[expect(clippy::derive_hash_xor_eq)]
  impl core::hash::Hash for SULE {
    fn hash<H>(&self, state: &mut H) where H: core::hash::Hasher {
      state.write(<SULE as corvel::ule::ULE>::slice_as_bytes(&[*self]));
    }
  }
)";
constexpr const char* kDebugImpl = R"(
  impl core::fmt::Debug for SULE {
    fn fmt(&self, f: &mut core::fmt::Formatter) -> core::fmt::Result {
      let this = <S as corvel::ule::AsULE>::from_unaligned(*self);
      <S as core::fmt::Debug>::fmt(&this, f)
    }
  }
)";
constexpr const char* kMapKvImpl = R"(
  impl<'a> corvel::maps::CorvelMapKV<'a> for S {
    type Container = corvel::Corvel<'a, S>;
    type Slice = corvel::CorvelSlice<S>;
    type GetType = SULE;
    type OwnedType = S;
  }
)";

// The companion definition followed by what the ULE derive makes of it.
std::string companion(const std::string& definition) {
  const syntax::Item parsed = parse(definition);
  return definition + syntax::print_tokens(ule::derive_impl(parsed));
}

TEST(MakeUleStructTest, TupleStructGolden) {
  const Expansion e = expand("pub(crate) struct S(pub u16, u8);", "SULE");
  const std::string expected = std::string(R"(
    pub(crate) struct S(pub u16, u8);
    impl corvel::ule::AsULE for S {
      type ULE = SULE;
      fn to_unaligned(self) -> Self::ULE {
        SULE(<u16 as corvel::ule::AsULE>::to_unaligned(self.0),
             <u8 as corvel::ule::AsULE>::to_unaligned(self.1))
      }
      fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self(<u16 as corvel::ule::AsULE>::from_unaligned(unaligned.0),
             <u8 as corvel::ule::AsULE>::from_unaligned(unaligned.1))
      }
    }
  )") + companion(R"(
    #[repr(C, packed)]
    #[derive(Copy, Clone, PartialEq, Eq)]
    #[doc = "[`ULE`](corvel::ule::ULE) type for [`S`]"]
    #[allow(missing_docs)]
    pub(crate) struct SULE(pub <u16 as corvel::ule::AsULE>::ULE, <u8 as corvel::ule::AsULE>::ULE);
  )") + kOrdImpls + kMapKvImpl;
  EXPECT_TOKENS(e.out, expected);
}

TEST(MakeUleStructTest, OneFieldStructIsTransparent) {
  const Expansion e = expand("struct S { a: [u8; 3] }", "SULE");
  const std::string expected = std::string(R"(
    struct S { a: [u8; 3] }
    impl corvel::ule::AsULE for S {
      type ULE = SULE;
      fn to_unaligned(self) -> Self::ULE {
        SULE { a: <[u8; 3] as corvel::ule::AsULE>::to_unaligned(self.a) }
      }
      fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self { a: <[u8; 3] as corvel::ule::AsULE>::from_unaligned(unaligned.a) }
      }
    }
  )") + companion(R"(
    #[repr(transparent)]
    #[derive(Copy, Clone, PartialEq, Eq)]
    #[doc = "[`ULE`](corvel::ule::ULE) type for [`S`]"]
    #[allow(missing_docs)]
    struct SULE { a: <[u8; 3] as corvel::ule::AsULE>::ULE }
  )") + kOrdImpls + kMapKvImpl;
  EXPECT_TOKENS(e.out, expected);
}

TEST(MakeUleStructTest, OptionSwitches) {
  struct Case {
    const char* attrs;
    bool ord, hash, debug, map_kv;
  };
  const Case cases[] = {
      {"", true, false, false, true},
      {"#[corvel::skip_derive(Ord)]", false, false, false, true},
      {"#[corvel::skip_derive(CorvelMapKV)]", true, false, false, false},
      {"#[corvel::derive(Hash)]", true, true, false, true},
      {"#[corvel::derive(Debug)]", true, false, true, true},
      {"#[corvel::derive(Debug, Hash)] #[corvel::skip_derive(Ord, CorvelMapKV)]", false, true, true,
       false},
  };
  const std::string item = "#[derive(Clone)] struct S { a: u8, b: i32 }";
  const std::string as_ule = R"(
    impl corvel::ule::AsULE for S {
      type ULE = SULE;
      fn to_unaligned(self) -> Self::ULE {
        SULE { a: <u8 as corvel::ule::AsULE>::to_unaligned(self.a),
               b: <i32 as corvel::ule::AsULE>::to_unaligned(self.b) }
      }
      fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self { a: <u8 as corvel::ule::AsULE>::from_unaligned(unaligned.a),
               b: <i32 as corvel::ule::AsULE>::from_unaligned(unaligned.b) }
      }
    }
  )";
  const std::string ule_struct = companion(R"(
    #[repr(C, packed)]
    #[derive(Copy, Clone, PartialEq, Eq)]
    #[doc = "[`ULE`](corvel::ule::ULE) type for [`S`]"]
    #[allow(missing_docs)]
    struct SULE { a: <u8 as corvel::ule::AsULE>::ULE, b: <i32 as corvel::ule::AsULE>::ULE }
  )");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    const Expansion e = expand(std::string(c.attrs) + item, "SULE");
    std::string expected = item + as_ule + ule_struct;
    if (c.ord) expected += kOrdImpls;
    if (c.hash) expected += kHashImpl;
    if (c.debug) expected += kDebugImpl;
    if (c.map_kv) expected += kMapKvImpl;
    EXPECT_TOKENS(e.out, expected);
  }
}

TEST(MakeUleStructTest, RefusalsThatEndTheOutput) {
  struct Case {
    const char* source;
    const char* message;
    const char* underlined;  // "<item>" for the whole item
  };
  const Case cases[] = {
      {"struct S<'a> { a: &'a u8 }", "#[make_ule] must be applied to a struct without any generics",
       "<'a>"},
      {"struct S<T> { a: T }", "#[make_ule] must be applied to a struct without any generics",
       "<T>"},
      {"struct S<const N: usize> { a: [u8; N] }",
       "#[make_ule] must be applied to a struct without any generics", "<const N: usize>"},
      // Generics are looked at before the helper attributes.
      {"#[corvel::nonsense] struct S<'a>(&'a u8);",
       "#[make_ule] must be applied to a struct without any generics", "<'a>"},
      {"#[corvel::nonsense] struct S { a: u8 }",
       "Found unknown or duplicate attribute for #[make_ule]", "#[corvel::nonsense]"},
      {"#[corvel::derive(Deserialize)] struct S { a: u8 }",
       "#[make_ule] does not support #[corvel::derive(Serialize, Deserialize)]", "<item>"},
      {"#[corvel::skip_derive(ToOwned)] struct S { a: u8 }",
       "Found unknown derive attribute for #[make_ule]: #[corvel::skip_derive(ToOwned)]",
       "ToOwned"},
      {"#[corvel::format(Index32)] struct S { a: u8 }",
       "Found unknown derive attribute for #[make_ule]: #[corvel::format(Index32)]", "Index32"},
      // The helper attributes are read before the kind of item is looked at.
      {"#[corvel::derive(Serialize)] union U { a: u8 }",
       "#[make_ule] does not support #[corvel::derive(Serialize, Deserialize)]", "<item>"},
      {"#[repr(C)] union U { a: u8, b: i8 }", "#[make_ule] must be applied to a struct", "<item>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Expansion e = expand(c.source);
    CompileError error;
    ASSERT_TRUE(IsOnlyCompileError(e.out, &error));
    EXPECT_EQ(error.message, c.message);
    const std::string expected = canonical(e.source, c.underlined);
    EXPECT_EQ(underlined(e.source, error.span), expected);
  }
}

TEST(MakeUleStructTest, EmptyStructErrorSitsInsideTheOutput) {
  const char* kMessage =
      " ::core::compile_error! { \"#[make_ule] must be applied to a non-empty struct\" }";
  struct Case {
    const char* source;
    const char* expected;
  };
  const std::string map_kv = R"(
    impl<'a> corvel::maps::CorvelMapKV<'a> for S {
      type Container = corvel::Corvel<'a, S>;
      type Slice = corvel::CorvelSlice<S>;
      type GetType = FooULE;
      type OwnedType = S;
    }
  )";
  const std::string debug = R"(
    impl core::fmt::Debug for FooULE {
      fn fmt(&self, f: &mut core::fmt::Formatter) -> core::fmt::Result {
        let this = <S as corvel::ule::AsULE>::from_unaligned(*self);
        <S as core::fmt::Debug>::fmt(&this, f)
      }
    }
  )";
  EXPECT_TOKENS(expand("struct S;").out, std::string("struct S;") + kMessage + map_kv);
  EXPECT_TOKENS(expand("pub struct S {}").out, std::string("pub struct S {}") + kMessage + map_kv);
  EXPECT_TOKENS(expand("#[corvel::derive(Debug)] struct S();").out,
                std::string("struct S();") + kMessage + debug + map_kv);
  EXPECT_TOKENS(expand("#[corvel::skip_derive(CorvelMapKV)] #[derive(Debug)] struct S;").out,
                std::string("#[derive(Debug)] struct S;") + kMessage);

  const Expansion e = expand("#[corvel::skip_derive(CorvelMapKV)] struct S {}");
  const std::vector<CompileError> errors = testing::compile_errors(e.out);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(underlined(e.source, errors[0].span), print_tokens(e.source.tokens));
}

// A where-clause without parameters is no generic parameter; `<>` declares none either.
TEST(MakeUleStructTest, AcceptsParameterlessGenerics) {
  for (const char* source : {"struct S where u8: Copy { a: u8 }", "struct S<> { a: u8 }"}) {
    SCOPED_TRACE(source);
    const Expansion e = expand(source);
    EXPECT_TRUE(testing::compile_errors(e.out).empty()) << print_tokens(e.out);
  }
}

}  // namespace
}  // namespace corvel::make_ule
