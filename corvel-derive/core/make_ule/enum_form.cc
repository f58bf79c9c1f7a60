// enum_form.cc — #[make_ule] on a #[repr(u8)] enum: a byte newtype accepting the discriminants.
#include <bitset>
#include <string>

#include "make_ule/forms.h"
#include "syntax/error.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "utils/layout.h"

namespace corvel::make_ule {
namespace {

using syntax::Error;
using syntax::Template;
using syntax::Token;
using syntax::TokenStream;

// Every byte value some variant has as discriminant.
using ByteSet = std::bitset<256>;

// The first failing check of the enum, or the set of its discriminants.
syntax::Result<ByteSet> check_enum(const syntax::Item& item,
                                   const std::vector<syntax::Variant>& body) {
  if (!utils::ReprInfo::compute(item, item.attrs).repr_u8) {
    return Error{"#[make_ule] can only be applied to #[repr(u8)] enums", item.span()};
  }
  if (body.empty()) return Error{"#[make_ule] cannot be applied to empty enums", item.span()};
  ByteSet values;
  for (const syntax::Variant& variant : body) {
    const syntax::Span variant_span = item.span_of(variant.tokens);
    if (variant.fields.kind != syntax::Fields::Kind::Unit) {
      return Error{"#[make_ule] can only be applied to enums with dataless variants",
                   variant_span};
    }
    if (!variant.discriminant) {
      return Error{"#[make_ule] must be applied to enums with explicit discriminants",
                   variant_span};
    }
    std::optional<std::uint64_t> value = get_expr_int(item.tokens, *variant.discriminant);
    if (!value) {
      return Error{"#[make_ule] must be applied to enums with explicit integer discriminants",
                   item.span_of(*variant.discriminant)};
    }
    if (*value > 255) {
      return Error{"#[make_ule] only supports discriminants from 0 to 255", variant_span};
    }
    values.set(*value);
  }
  return values;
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
  static const Template kOrdDerive("#[derive(Ord, PartialOrd)]");
  static const Template kStruct(R"(
    #[repr(transparent)]
    #[derive(Copy, Clone, PartialEq, Eq)]
    #ord_derive
    #[doc = #doc]
    #vis struct #ule_name(u8);
  )");
  // The derived order compares the bytes, that is the discriminant values.
  const TokenStream ord_derive = attrs.skip_ord ? TokenStream() : kOrdDerive.expand({});
  const Token doc = syntax::make_string_literal("[`ULE`](corvel::ule::ULE) type for " +
                                                std::string(name.text));
  return kStruct.expand({{"ord_derive", ord_derive},
                         {"doc", doc},
                         {"vis", syntax::Fragment(item.tokens, item.vis.tokens)},
                         {"ule_name", ule_name}});
}

// SAFETY: `#ule_name` is `repr(transparent)` over `u8`, so it has size 1, alignment 1 and no
// padding; the validator accepts a slice only when every byte is one of `#arms`, exactly the
// discriminants of the enum, which is what `from_unaligned` relies on.
TokenStream make_ule_impl_for_byte(const Token& ule_name, const TokenStream& arms) {
  static const Template kUle(R"(
    unsafe impl corvel::ule::ULE for #ule_name {
      #[inline]
      fn validate_bytes(bytes: &[u8]) -> ::core::result::Result<(), corvel::ule::UleError> {
        for byte in bytes {
          match *byte {
            #arms => {}
            _ => return ::core::result::Result::Err(corvel::ule::UleError::parse::<Self>())
          }
        }
        ::core::result::Result::Ok(())
      }
    }
  )");
  return kUle.expand({{"ule_name", ule_name}, {"arms", arms}});
}

// SAFETY: the enum is `repr(u8)` with dataless variants, so it is one byte holding its
// discriminant; a `#ule_name` only ever holds a byte its validator accepted or one made by
// `to_unaligned` from a variant, and both are discriminants of the enum.
TokenStream make_as_ule_impl_for_enum(const Token& name, const Token& ule_name) {
  static const Template kAsUle(R"(
    impl corvel::ule::AsULE for #name {
      type ULE = #ule_name;
      fn to_unaligned(self) -> Self::ULE {
        #ule_name(self as u8)
      }
      fn from_unaligned(other: Self::ULE) -> Self {
        unsafe { ::core::mem::transmute::<u8, Self>(other.0) }
      }
    }
  )");
  return kAsUle.expand({{"name", name}, {"ule_name", ule_name}});
}

TokenStream make_new_from_u8(const Token& name, const Token& ule_name) {
  static const Template kInherent(R"rust(
    impl #name {
      #[doc = r" Attempt to construct the value from its corresponding integer,"]
      #[doc = r" returning `None` if not possible"]
      pub(crate) fn new_from_u8(value: u8) -> ::core::option::Option<Self> {
        if < #ule_name as corvel::ule::ULE>::validate_bytes(&[value]).is_ok() {
          ::core::option::Option::Some(corvel::ule::AsULE::from_unaligned(#ule_name(value)))
        } else {
          ::core::option::Option::None
        }
      }
    }
  )rust");
  return kInherent.expand({{"name", name}, {"ule_name", ule_name}});
}

}  // namespace

std::optional<std::uint64_t> get_expr_int(const TokenStream& tokens, syntax::TokenRange expr) {
  std::optional<std::uint32_t> literal = syntax::single_literal(tokens, expr);
  if (!literal) return std::nullopt;
  return syntax::integer_literal_value(tokens[*literal].text);
}

TokenStream make_ule_enum_impl(const Token& name, const Token& ule_name, const syntax::Item& item,
                               const std::vector<syntax::Variant>& body,
                               const utils::CorvelAttrs& attrs) {
  syntax::Result<ByteSet> values = check_enum(item, body);
  if (!values) return syntax::to_compile_error(values.error());

  TokenStream out = make_byte_struct(name, ule_name, item, attrs);
  out.append(make_ule_impl_for_byte(ule_name, make_arms(*values)));
  out.append(make_as_ule_impl_for_enum(name, ule_name));
  out.append(make_new_from_u8(name, ule_name));
  // Eq on the byte type is byte equality, so hashing the byte agrees with it.
  if (attrs.derive_hash) out.append(make_hash_impl(ule_name));
  return out;
}

}  // namespace corvel::make_ule
