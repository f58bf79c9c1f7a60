// enum_form.cc — #[make_ule] on a #[repr(u8)] enum: a byte newtype accepting the discriminants.
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "make_ule/forms.h"
#include "make_ule/messages.h"
#include "syntax/error.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "utils/repr.h"

namespace corvel::make_ule {
namespace {

using syntax::Error;
using syntax::Template;
using syntax::Token;
using syntax::TokenStream;

// Every byte value some variant has as discriminant.
using ByteSet = std::bitset<256>;

// What the checks read: the set of discriminants, and each variant's, in declaration order.
struct Discriminants {
  ByteSet values;
  std::vector<std::uint8_t> per_variant;
};

// Whether `attr` can remove what it is written on: `#[cfg(...)]`, or a `#[cfg_attr(...)]` that
// yields `cfg(...)`, directly or through nested `cfg_attr`s. Conservative: any `cfg(` after
// the predicate counts, in whatever group it is nested.
bool is_conditional(const syntax::Item& item, const syntax::Attribute& attr) {
  if (attr.segments.size() != 1) return false;
  const Token& head = item.tok(attr.segments[0]);
  if (head.is_ident("cfg")) return true;
  if (!head.is_ident("cfg_attr") || attr.args_kind != syntax::Attribute::ArgsKind::Delimited) {
    return false;
  }
  const syntax::TokenStream& tokens = item.tokens;
  syntax::TokenIndex i = attr.args.begin;
  // Skip the predicate: everything up to the first comma outside a group.
  while (i < attr.args.end && !tokens[i].is_punct(',')) {
    i = tokens[i].is_open() ? tokens[i].partner + 1 : i + 1;
  }
  for (; i + 1 < attr.args.end; ++i) {
    if (tokens[i].is_ident("cfg") && tokens[i + 1].is_open(syntax::Delimiter::Paren)) return true;
  }
  return false;
}

// The first failing check of the enum, or its discriminants.
syntax::Result<Discriminants> check_enum(const syntax::Item& item,
                                         const std::vector<syntax::Variant>& body) {
  if (!utils::ReprInfo::compute(item, item.attrs).repr_u8) {
    return Error{std::string(messages::kEnumRepr), item.span()};
  }
  if (body.empty()) return Error{std::string(messages::kEmptyEnum), item.span()};
  Discriminants read;
  read.per_variant.reserve(body.size());
  for (const syntax::Variant& variant : body) {
    const syntax::Span variant_span = item.span_of(variant.tokens);
    for (const syntax::Attribute& attr : variant.attrs) {
      if (is_conditional(item, attr)) {
        return Error{std::string(messages::kConditionalVariant), item.span_of(attr.tokens)};
      }
    }
    if (variant.fields.kind != syntax::Fields::Kind::Unit) {
      return Error{std::string(messages::kDatalessVariants), variant_span};
    }
    if (!variant.discriminant) {
      return Error{std::string(messages::kExplicitDiscriminants), variant_span};
    }
    std::optional<std::uint64_t> value = get_expr_int(item.tokens, *variant.discriminant);
    if (!value) {
      return Error{std::string(messages::kIntegerDiscriminants),
                   item.span_of(*variant.discriminant)};
    }
    if (*value > 255) {
      return Error{std::string(messages::kDiscriminantRange), variant_span};
    }
    read.values.set(*value);
    read.per_variant.push_back(static_cast<std::uint8_t>(*value));
  }
  return read;
}

// `0u8 | 1u8 | 5u8`: the accepted bytes in ascending order, each once.
TokenStream make_arms(const ByteSet& values) {
  TokenStream arms;
  for (std::uint64_t value = 0; value < values.size(); ++value) {
    if (!values.test(value)) continue;
    if (!arms.empty()) arms.push_punct('|');
    arms.push(syntax::make_suffixed_int_literal(value, "u8"));
  }
  return arms;
}

TokenStream make_byte_struct(const Token& name, const Token& ule_name, const syntax::Item& item,
                             const utils::CorvelAttrs& attrs) {
  static const Template kOrdDerive("#[derive(::core::cmp::Ord, ::core::cmp::PartialOrd)]");
  static const Template kStruct(R"(
    #[repr(transparent)]
    #[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
    #ord_derive
    #[doc = #doc]
    #vis struct #ule_name(::corvel::ule::EnumByte< #name>);
  )");
  // The derived order compares the bytes, that is the discriminant values.
  const TokenStream ord_derive = attrs.skip_ord ? TokenStream() : kOrdDerive.expand({});
  const Token doc =
      syntax::make_string_literal("[`ULE`](corvel::ule::ULE) type for " + std::string(name.text));
  return kStruct.expand({{"ord_derive", ord_derive},
                         {"doc", doc},
                         {"name", name},
                         {"vis", syntax::Fragment(item.tokens, item.vis.tokens)},
                         {"ule_name", ule_name}});
}

// SAFETY: `#ule_name` is `repr(transparent)` over `EnumByte`, itself `repr(transparent)` over
// `u8` (beside a zero-sized marker), so it has size 1, alignment 1 and no padding; the
// validator accepts a slice only when every byte is one of `#arms`, exactly the discriminants
// of the enum as this macro read them, which is what `from_unaligned` relies on. That they are
// the discriminants rustc gives the enum is checked at build time by `make_variant_check`, and
// variants that `cfg` could remove are refused by `check_enum`.
TokenStream make_ule_impl_for_byte(const Token& ule_name, const TokenStream& arms) {
  static const Template kUle(R"(
    unsafe impl ::corvel::ule::ULE for #ule_name {
      #[inline]
      fn validate_bytes(bytes: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        for byte in bytes {
          match *byte {
            #arms => {}
            _ => return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>())
          }
        }
        ::core::result::Result::Ok(())
      }
    }
  )");
  return kUle.expand({{"ule_name", ule_name}, {"arms", arms}});
}

// SAFETY: the enum is `repr(u8)` with dataless variants, so it is one byte holding its
// discriminant. A `#ule_name` holds an `EnumByte<#name>`, which safe code cannot make from an
// arbitrary byte, not even in the module that can name the private field: its only
// constructor is `unsafe`, and is called on `self as u8` (a discriminant, here), on a byte the
// validator accepted (`new_from_u8`), or by the containers on validated bytes. So every byte
// `from_unaligned` sees is a discriminant of the enum and reinterpreting it is sound. That
// `EnumByte` is the runtime's: every path is absolute (`::corvel::ule::EnumByte`), so nothing
// called `corvel` in the user's scope (an import, a module re-exporting the runtime with a
// look-alike whose constructor is safe) can stand in for it, in the byte struct or here.
TokenStream make_as_ule_impl_for_enum(const Token& name, const Token& ule_name) {
  static const Template kAsUle(R"(
    impl ::corvel::ule::AsULE for #name {
      type ULE = #ule_name;
      fn to_unaligned(self) -> Self::ULE {
        #ule_name(unsafe { ::corvel::ule::EnumByte::new_unchecked(self as u8) })
      }
      fn from_unaligned(other: Self::ULE) -> Self {
        unsafe { ::core::mem::transmute::<u8, Self>(other.0.get()) }
      }
    }
  )");
  return kAsUle.expand({{"name", name}, {"ule_name", ule_name}});
}

// SAFETY: the byte is wrapped only when the validator accepted it. The validator's result is
// tested with `Result::is_ok` by path: method syntax would pick a by-value `is_ok` of a user
// trait in scope, implemented for the result type, over the inherent one, which takes `&self`.
TokenStream make_new_from_u8(const Token& name, const Token& ule_name) {
  static const Template kInherent(R"rust(
    impl #name {
      #[doc = r" Attempt to construct the value from its corresponding integer,"]
      #[doc = r" returning `None` if not possible"]
      pub(crate) fn new_from_u8(value: u8) -> ::core::option::Option<Self> {
        if ::core::result::Result::is_ok(&< #ule_name as ::corvel::ule::ULE>::validate_bytes(&[value])) {
          let byte = unsafe { ::corvel::ule::EnumByte::new_unchecked(value) };
          ::core::option::Option::Some(::corvel::ule::AsULE::from_unaligned(#ule_name(byte)))
        } else {
          ::core::option::Option::None
        }
      }
    }
  )rust");
  return kInherent.expand({{"name", name}, {"ule_name", ule_name}});
}

// SAFETY: what the validator accepts was read from the tokens the macro received; rustc builds
// the enum from the tokens it gets after every later attribute macro has run. This assertion
// makes the build fail unless each variant read still exists with the discriminant read, so
// no accepted byte lacks a variant (a variant added later is harmless: its byte is refused).
// Each comparison carries its variant's span, so a removed variant is reported there.
TokenStream make_variant_check(const Token& name, const syntax::Item& item,
                               const std::vector<syntax::Variant>& body,
                               const std::vector<std::uint8_t>& discriminants) {
  static const Template kCompare("&& #name:: #variant as u8 == #value");
  static const Template kCheck("const _: () = ::corvel::ule::__check(true #compares, #message);");
  TokenStream compares;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const Token value = syntax::make_suffixed_int_literal(discriminants[i], "u8");
    kCompare.expand_into(compares,
                         {{"name", name}, {"variant", item.tok(body[i].name)}, {"value", value}},
                         item.span_of(body[i].tokens).first);
  }
  const Token message = syntax::make_string_literal(messages::kVariantMismatch);
  return kCheck.expand({{"compares", compares}, {"message", message}});
}

}  // namespace

std::optional<std::uint64_t> get_expr_int(const TokenStream& tokens, syntax::TokenRange expr) {
  std::optional<syntax::TokenIndex> literal = syntax::single_literal(tokens, expr);
  if (!literal) return std::nullopt;
  return syntax::integer_literal_value(tokens[*literal].text);
}

void make_ule_enum_impl(const Token& name, const Token& ule_name, const syntax::Item& item,
                        const std::vector<syntax::Variant>& body, const utils::CorvelAttrs& attrs,
                        TokenStream& out) {
  syntax::Result<Discriminants> read = check_enum(item, body);
  if (!read) {
    syntax::append_compile_error(out, read.error());
    return;
  }

  out.append(make_byte_struct(name, ule_name, item, attrs));
  out.append(make_ule_impl_for_byte(ule_name, make_arms(read->values)));
  out.append(make_as_ule_impl_for_enum(name, ule_name));
  out.append(make_new_from_u8(name, ule_name));
  out.append(make_variant_check(name, item, body, read->per_variant));
  // Eq on the byte type is byte equality, so hashing the byte agrees with it.
  if (attrs.derive_hash) append_hash_impl(out, ule_name);
}

}  // namespace corvel::make_ule
