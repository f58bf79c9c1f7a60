// companion_impls_test.cc — the impls make_varule writes for its companion, per option switch.
#include "make_varule/companion_impls.h"

#include <string>

#include <gtest/gtest.h>

#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel::make_varule {
namespace {

using syntax::TokenStream;

// Ordering goes through Foo: `cmp` borrows a Foo view of each companion and compares those, so the
// companion sorts by Foo's own order and not by its encoded bytes. `partial_cmp` wraps `cmp` in
// `Some`, which keeps the two from disagreeing.
constexpr const char* kOrd = R"(
  impl ::core::cmp::PartialOrd for FooULE {
    fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> { ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other)) }
  }
  impl ::core::cmp::Ord for FooULE {
    fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
      let this = <Foo as ::corvel::__corvel_internal_reexport::Tavlin<FooULE>> ::tavlin_borrow(self);
      let other = <Foo as ::corvel::__corvel_internal_reexport::Tavlin<FooULE>> ::tavlin_borrow(other);
      <Foo as ::core::cmp::Ord>::cmp(&this, &other)
    }
  }
)";

// Equality compares the encoded bytes and never builds a Foo view, unlike the ordering above.
// `&self` is a `&&Self` here and reaches `as_bytes` by deref coercion.
constexpr const char* kEq = R"(
  impl ::core::cmp::PartialEq for FooULE {
    fn eq(&self, other: &Self) -> bool {
      <Self as ::corvel::ule::VarULE>::as_bytes(&self) == <Self as ::corvel::ule::VarULE>::as_bytes(&other)
    }
  }
  impl ::core::cmp::Eq for FooULE {}
)";

// `OwnedType` is a Box because a variable-length companion cannot be held by value; the companion
// for a sized struct uses the struct itself there.
constexpr const char* kMapKv = R"(
  impl<'a> ::corvel::maps::CorvelMapKV<'a> for FooULE {
    type Container = ::corvel::VarCorvel<'a, FooULE>;
    type Slice = ::corvel::VarCorvelSlice<FooULE>;
    type GetType = FooULE;
    type OwnedType = ::corvel::__corvel_internal_reexport::boxed::Box<FooULE>;
  }
)";

// Human-readable formats get Foo's own serialized form; the others get the raw companion bytes.
// The format is asked through a reference first, because both branches then consume `serializer`
// by value.
constexpr const char* kSerialize = R"(
  impl ::corvel::__corvel_internal_reexport::serde::Serialize for FooULE {
    fn serialize<S>(&self, serializer: S) -> ::core::result::Result<S::Ok, S::Error>
    where S: ::corvel::__corvel_internal_reexport::serde::Serializer {
      if ::corvel::__corvel_internal_reexport::serde::Serializer::is_human_readable(&serializer) {
        let this = <Foo as ::corvel::__corvel_internal_reexport::Tavlin<FooULE>> ::tavlin_borrow(self);
        <Foo as ::corvel::__corvel_internal_reexport::serde::Serialize>::serialize(&this, serializer)
      } else {
        serializer.serialize_bytes(::corvel::ule::VarULE::as_bytes(self))
      }
    }
  }
)";

// Two impls mirror the two serialized forms. The Box impl accepts both: readable input is read as
// a Foo and then encoded, with an encoding failure turned into a serde error, while binary input
// goes to `deserialize_boxed`. The reference impl can only borrow, so it validates bytes taken
// straight from the input (`'de: 'a` lets them outlive the call) and returns an error for readable
// formats, where no encoded bytes exist to point at.
constexpr const char* kDeserialize = R"(
  impl<'de> ::corvel::__corvel_internal_reexport::serde::Deserialize<'de>
      for ::corvel::__corvel_internal_reexport::boxed::Box<FooULE> {
    fn deserialize<D>(deserializer: D) -> ::core::result::Result<Self, D::Error>
    where D: ::corvel::__corvel_internal_reexport::serde::Deserializer<'de> {
      if ::corvel::__corvel_internal_reexport::serde::Deserializer::is_human_readable(&deserializer) {
        let this = <Foo as ::corvel::__corvel_internal_reexport::serde::Deserialize>::deserialize(deserializer)?;
        ::corvel::ule::try_encode_varule_to_box(&this).map_err(::corvel::__corvel_internal_reexport::serde::de::Error::custom)
      } else {
        ::corvel::__corvel_internal_reexport::deserialize_boxed::<FooULE, D>(deserializer)
      }
    }
  }
  impl<'a, 'de: 'a> ::corvel::__corvel_internal_reexport::serde::Deserialize<'de> for &'a FooULE {
    fn deserialize<D>(deserializer: D) -> ::core::result::Result<Self, D::Error>
    where D: ::corvel::__corvel_internal_reexport::serde::Deserializer<'de> {
      if ! ::corvel::__corvel_internal_reexport::serde::Deserializer::is_human_readable(&deserializer) {
        let bytes = <&[u8] as ::corvel::__corvel_internal_reexport::serde::Deserialize>::deserialize(deserializer)?;
        <FooULE as ::corvel::ule::VarULE>::parse_bytes(bytes)
            .map_err(::corvel::__corvel_internal_reexport::serde::de::Error::custom)
      } else {
        ::core::result::Result::Err(::corvel::__corvel_internal_reexport::serde::de::Error::custom(
            "&FooULE can only deserialize in zero-copy ways"))
      }
    }
  }
)";

// Debug output is that of Foo, so deriving it here requires Foo to implement Debug as well.
constexpr const char* kDebug = R"(
  impl ::core::fmt::Debug for FooULE {
    fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
      let this = <Foo as ::corvel::__corvel_internal_reexport::Tavlin<FooULE>> ::tavlin_borrow(self);
      <Foo as ::core::fmt::Debug>::fmt(&this, f)
    }
  }
)";

constexpr const char* kToOwned = R"(
  impl ::corvel::__corvel_internal_reexport::borrow::ToOwned for FooULE {
    type Owned = ::corvel::__corvel_internal_reexport::boxed::Box<Self>;
    fn to_owned(&self) -> Self::Owned { ::corvel::ule::encode_varule_to_box(self) }
  }
)";

// Hashes the same bytes that the equality impl compares, so equal companions hash alike, as Hash
// requires. Hashing through Foo instead would tie that guarantee to Foo's own Hash.
constexpr const char* kHash = R"(
  #[expect(clippy::derive_hash_xor_eq)]
  impl ::core::hash::Hash for FooULE {
    fn hash<H>(&self, state: &mut H) where H: ::core::hash::Hasher {
      state.write(<FooULE as ::corvel::ule::VarULE>::as_bytes(&self));
    }
  }
)";

// Each row sets at most one switch and still compares all eight groups, so a switch that leaks
// into another group fails as well as one that does nothing.
TEST(CompanionImplsTest, EachSwitchGolden) {
  struct Case {
    const char* what;
    // A pointer to member lets the one loop below set whichever flag the row names.
    bool utils::CorvelAttrs::*flag;  // nullptr: all defaults
    // The expected text of each group; "" for an empty group.
    const char *ord, *eq, *map_kv, *serialize, *deserialize, *debug, *to_owned, *hash;
  };
  using A = utils::CorvelAttrs;
  // A skip flag empties a group that is on by default, and a derive flag fills one that is off.
  // For example, the `skip Ord` row differs from `defaults` in the first column alone, and the
  // `Hash` row in the last.
  const Case cases[] = {
      {"defaults", nullptr, kOrd, kEq, kMapKv, "", "", "", kToOwned, ""},
      {"skip Ord", &A::skip_ord, "", kEq, kMapKv, "", "", "", kToOwned, ""},
      {"skip CorvelMapKV", &A::skip_map_kv, kOrd, kEq, "", "", "", "", kToOwned, ""},
      {"skip ToOwned", &A::skip_to_owned, kOrd, kEq, kMapKv, "", "", "", "", ""},
      // `From` belongs to the Tavlin/From generator; nothing here changes.
      {"skip From", &A::skip_from, kOrd, kEq, kMapKv, "", "", "", kToOwned, ""},
      {"Serialize", &A::derive_serialize, kOrd, kEq, kMapKv, kSerialize, "", "", kToOwned, ""},
      {"Deserialize", &A::derive_deserialize, kOrd, kEq, kMapKv, "", kDeserialize, "", kToOwned,
       ""},
      {"Debug", &A::derive_debug, kOrd, kEq, kMapKv, "", "", kDebug, kToOwned, ""},
      {"Hash", &A::derive_hash, kOrd, kEq, kMapKv, "", "", "", kToOwned, kHash},
  };
  // The tokens view this text; a string literal lives for the whole run, so it needs no
  // `syntax::intern`.
  const TokenStream names = testing::lex_or_die("Foo FooULE");
  TokenStream source;
  source.push(names[0]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built afresh for each row, so a flag set for one case cannot carry over into the next.
    utils::CorvelAttrs attrs;
    // Member access binds tighter than `.*`, so this reads as `attrs.*(c.flag)`.
    if (c.flag != nullptr) attrs.*c.flag = true;
    const CompanionImpls impls = make_companion_impls(source, names[1], attrs);
    EXPECT_TOKENS(impls.ord, c.ord);
    EXPECT_TOKENS(impls.eq, c.eq);
    EXPECT_TOKENS(impls.map_kv, c.map_kv);
    EXPECT_TOKENS(impls.serialize, c.serialize);
    EXPECT_TOKENS(impls.deserialize, c.deserialize);
    EXPECT_TOKENS(impls.debug, c.debug);
    EXPECT_TOKENS(impls.to_owned, c.to_owned);
    EXPECT_TOKENS(impls.hash, c.hash);
  }
}

// The companion keeps the span of the attribute argument, so errors in the impls point there.
TEST(CompanionImplsTest, NamesKeepTheirSpans) {
  const TokenStream names = testing::lex_or_die("Foo FooULE");
  TokenStream source;
  source.push(names[0]);
  // Default attributes matter here: they leave the ordering impls switched on, and the loop below
  // walks those for both names.
  const CompanionImpls impls = make_companion_impls(source, names[1], utils::CorvelAttrs{});
  // Guards against an empty pass: if the output held no `Foo` token, the span checks on it would
  // never run and the test would prove nothing.
  bool saw_name = false;
  for (const syntax::Token& token : impls.ord.tokens()) {
    if (token.is_ident("FooULE")) {
      EXPECT_EQ(token.span, names[1].span);
    }
    if (token.is_ident("Foo")) {
      EXPECT_EQ(token.span, names[0].span);
      saw_name = true;
    }
    // These words come from the generator and not from the user's input, so they carry the
    // call-site span. `cmp` matches both as the method name and as part of the `::core::cmp` path.
    if (token.is_ident("cmp") || token.is_ident("this")) {
      EXPECT_EQ(token.span, syntax::kCallSite);
    }
  }
  EXPECT_TRUE(saw_name);
}

}  // namespace
}  // namespace corvel::make_varule
