// companion_impls.cc — equality, ordering, map, serde, Debug, ToOwned and Hash for the companion.
#include "make_varule/companion_impls.h"

#include <string>

#include "syntax/quote.h"

namespace corvel::make_varule {
namespace {

using syntax::Template;
using syntax::Token;
using syntax::TokenStream;

// Equality and hashing look at the encoded bytes, so the two always agree.
TokenStream make_eq(const Token& ule_name) {
  // Needs nothing from the source type, not even PartialEq. In the impl `self` is already a
  // reference, so `&self` is a double one, which deref coercion turns back into the `&Self` that
  // as_bytes takes.
  static const Template kEq(R"(
    impl ::core::cmp::PartialEq for #ule_name {
      fn eq(&self, other: &Self) -> bool {
        <Self as ::corvel::ule::VarULE>::as_bytes(&self) == <Self as ::corvel::ule::VarULE>::as_bytes(&other)
      }
    }
    impl ::core::cmp::Eq for #ule_name {}
  )");
  return kEq.expand({{"ule_name", ule_name}});
}

// Ordering borrows the source type back, so companions sort as their source values do.
TokenStream make_ord(const TokenStream& name, const Token& ule_name,
                     const TokenStream& from_companion) {
  // The source type must implement Ord. Equality compares encoded bytes while cmp compares source
  // values, and Rust asks that cmp return Equal exactly when `==` holds, so the source's Ord has
  // to tell apart any two values whose encodings differ. partial_cmp wraps cmp, which keeps the
  // two in step.
  static const Template kOrd(R"(
    impl ::core::cmp::PartialOrd for #ule_name {
      fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> {
        ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other))
      }
    }
    impl ::core::cmp::Ord for #ule_name {
      fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
        let this = #from_companion::tavlin_borrow(self);
        let other = #from_companion::tavlin_borrow(other);
        < #name as ::core::cmp::Ord>::cmp(&this, &other)
      }
    }
  )");
  return kOrd.expand({{"name", name}, {"ule_name", ule_name}, {"from_companion", from_companion}});
}

TokenStream make_map_kv(const Token& ule_name) {
  // The trait is implemented for the companion itself, whereas #[make_ule] implements it for the
  // source type. The owned form is a Box of the companion, the same type that make_to_owned and
  // make_deserialize produce.
  static const Template kMapKv(R"(
    impl<'a> ::corvel::maps::CorvelMapKV<'a> for #ule_name {
      type Container = ::corvel::VarCorvel<'a, #ule_name>;
      type Slice = ::corvel::VarCorvelSlice< #ule_name>;
      type GetType = #ule_name;
      type OwnedType = ::corvel::__corvel_internal_reexport::boxed::Box< #ule_name>;
    }
  )");
  return kMapKv.expand({{"ule_name", ule_name}});
}

TokenStream make_serialize(const TokenStream& name, const Token& ule_name,
                           const TokenStream& from_companion, const TokenStream& serde_path) {
  // The format decides at run time. A human-readable one such as JSON gets the source type's own
  // Serialize, which must therefore exist; a binary one gets the encoded bytes as they are.
  // make_deserialize branches on the same test, so a change to either side has to be made in both.
  // `serializer.serialize_bytes` needs no import, because the bound on S brings the method in.
  static const Template kSerialize(R"(
    impl #serde_path::Serialize for #ule_name {
      fn serialize<S>(&self, serializer: S) -> ::core::result::Result<S::Ok, S::Error> where S: #serde_path::Serializer {
        if #serde_path::Serializer::is_human_readable(&serializer) {
          let this = #from_companion::tavlin_borrow(self);
          < #name as #serde_path::Serialize>::serialize(&this, serializer)
        } else {
          serializer.serialize_bytes(::corvel::ule::VarULE::as_bytes(self))
        }
      }
    }
  )");
  return kSerialize.expand({{"name", name},
                            {"ule_name", ule_name},
                            {"from_companion", from_companion},
                            {"serde_path", serde_path}});
}

// The boxed companion reads either kind of format; the borrowed one only borrows raw bytes.
TokenStream make_deserialize(const TokenStream& name, const Token& ule_name,
                             const TokenStream& serde_path) {
  // Both impls are for types of other crates, Box and a reference, which Rust's orphan rule
  // permits because the companion inside them is local. The boxed one parses the source type from
  // a readable format and encodes it, turning a failed encoding into a serde error. For the
  // borrowed one, `'de: 'a` lets the result point into the input, where parse_bytes checks the
  // bytes first; readable text holds no encoded bytes to point at, so that case is an error.
  static const Template kDeserialize(R"(
    impl<'de> #serde_path::Deserialize<'de> for ::corvel::__corvel_internal_reexport::boxed::Box< #ule_name> {
      fn deserialize<D>(deserializer: D) -> ::core::result::Result<Self, D::Error> where D: #serde_path::Deserializer<'de> {
        if #serde_path::Deserializer::is_human_readable(&deserializer) {
          let this = < #name as #serde_path::Deserialize>::deserialize(deserializer)?;
          ::corvel::ule::try_encode_varule_to_box(&this).map_err(#serde_path::de::Error::custom)
        } else {
          ::corvel::__corvel_internal_reexport::deserialize_boxed::< #ule_name, D>(deserializer)
        }
      }
    }
    impl<'a, 'de: 'a> #serde_path::Deserialize<'de> for &'a #ule_name {
      fn deserialize<D>(deserializer: D) -> ::core::result::Result<Self, D::Error> where D: #serde_path::Deserializer<'de> {
        if !#serde_path::Deserializer::is_human_readable(&deserializer) {
          let bytes = <&[u8] as #serde_path::Deserialize>::deserialize(deserializer)?;
          < #ule_name as ::corvel::ule::VarULE>::parse_bytes(bytes).map_err(#serde_path::de::Error::custom)
        } else {
          ::core::result::Result::Err(#serde_path::de::Error::custom(#readable_error))
        }
      }
    }
  )");
  // The message is put together here because it has the companion's name inside a string literal,
  // and the template takes that literal as one token. For FooULE it reads `&FooULE can only
  // deserialize in zero-copy ways`.
  std::string text = "&";
  text += ule_name.text;
  text += " can only deserialize in zero-copy ways";
  const Token readable_error = syntax::make_string_literal(text);
  return kDeserialize.expand({{"name", name},
                              {"ule_name", ule_name},
                              {"serde_path", serde_path},
                              {"readable_error", readable_error}});
}

TokenStream make_debug(const TokenStream& name, const Token& ule_name,
                       const TokenStream& from_companion) {
  // Shows the source value, so the source type must implement Debug. The borrowed value is a local
  // that lives until fmt returns, and nothing is boxed on the way.
  static const Template kDebug(R"(
    impl ::core::fmt::Debug for #ule_name {
      fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        let this = #from_companion::tavlin_borrow(self);
        < #name as ::core::fmt::Debug>::fmt(&this, f)
      }
    }
  )");
  return kDebug.expand(
      {{"name", name}, {"ule_name", ule_name}, {"from_companion", from_companion}});
}

TokenStream make_to_owned(const Token& ule_name) {
  // ToOwned requires that the owned type can be borrowed as Self, which a Box of the companion
  // satisfies. The companion is passed to the encoder as its own source, so the new box comes from
  // the companion without going back through the source type.
  static const Template kToOwned(R"(
    impl ::corvel::__corvel_internal_reexport::borrow::ToOwned for #ule_name {
      type Owned = ::corvel::__corvel_internal_reexport::boxed::Box<Self>;
      fn to_owned(&self) -> Self::Owned {
        ::corvel::ule::encode_varule_to_box(self)
      }
    }
  )");
  return kToOwned.expand({{"ule_name", ule_name}});
}

TokenStream make_hash(const Token& ule_name) {
  // Feeds in the same bytes that make_eq compares, so a change to one must be matched in the
  // other. `write` adds no length, so the result differs from hashing the same bytes as a `[u8]`,
  // which puts its length first.
  static const Template kHash(R"(
    #[expect(clippy::derive_hash_xor_eq)]
    impl ::core::hash::Hash for #ule_name {
      fn hash<H>(&self, state: &mut H) where H: ::core::hash::Hasher {
        state.write(< #ule_name as ::corvel::ule::VarULE>::as_bytes(&self));
      }
    }
  )");
  return kHash.expand({{"ule_name", ule_name}});
}

}  // namespace

// `source` is a token stream, not a single token, so it can hold a type written with several
// tokens. Each impl is returned in a field of its own, and the field of an impl that the options
// leave out is not assigned.
CompanionImpls make_companion_impls(const TokenStream& source, const Token& ule_name,
                                    const utils::CorvelAttrs& attrs) {
  // The angle brackets make this a qualified path that a method name can follow. For Foo and
  // FooULE the templates end up with `<Foo as
  // ::corvel::__corvel_internal_reexport::Tavlin<FooULE>>::tavlin_borrow(self)`.
  static const Template kFromCompanion(
      "< #name as ::corvel::__corvel_internal_reexport::Tavlin< #ule_name>>");
  // Reached through the runtime's re-export, so the generated code does not depend on the user's
  // crate having a dependency called `serde`.
  static const Template kSerdePath("::corvel::__corvel_internal_reexport::serde");
  const TokenStream from_companion =
      kFromCompanion.expand({{"name", source}, {"ule_name", ule_name}});
  const TokenStream serde_path = kSerdePath.expand({});

  CompanionImpls impls;
  if (!attrs.skip_ord) impls.ord = make_ord(source, ule_name, from_companion);
  // Emitted whatever the options say: in Rust, Ord requires Eq and PartialOrd requires PartialEq,
  // so the ordering impls would not compile without it.
  impls.eq = make_eq(ule_name);
  if (!attrs.skip_map_kv) impls.map_kv = make_map_kv(ule_name);
  // Serialize and Deserialize are separate options. Each one that is turned on requires the same
  // trait on the source type, because the readable branch goes through it.
  if (attrs.derive_serialize) {
    impls.serialize = make_serialize(source, ule_name, from_companion, serde_path);
  }
  if (attrs.derive_deserialize) impls.deserialize = make_deserialize(source, ule_name, serde_path);
  if (attrs.derive_debug) impls.debug = make_debug(source, ule_name, from_companion);
  if (!attrs.skip_to_owned) impls.to_owned = make_to_owned(ule_name);
  if (attrs.derive_hash) impls.hash = make_hash(ule_name);
  return impls;
}

}  // namespace corvel::make_varule
