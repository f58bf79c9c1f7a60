// make_ule.cc — the #[make_ule] front (checks, options, final order) and the struct form.
#include "make_ule/make_ule.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "make_ule/forms.h"
#include "make_ule/messages.h"
#include "syntax/error.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "ule/ule.h"
#include "utils/field_types.h"
#include "utils/fields.h"
#include "utils/repr.h"

namespace corvel::make_ule {
namespace {

using syntax::Template;
using syntax::Token;
using syntax::TokenStream;

// Written for the source type, not the companion: the container and slice are typed by the source,
// GetType is the unaligned companion, and OwnedType is the source again. Rust refuses two impls of
// one trait for one type, so make_ule_impl leaves this out when skip_map_kv is set, which makes
// room for a hand-written one.
void append_map_kv_impl(TokenStream& out, const Token& name, const Token& ule_name) {
  static const Template kMapKv(R"(
    impl<'a> ::corvel::maps::CorvelMapKV<'a> for #name {
      type Container = ::corvel::Corvel<'a, #name>;
      type Slice = ::corvel::CorvelSlice< #name>;
      type GetType = #ule_name;
      type OwnedType = #name;
    }
  )");
  kMapKv.expand_into(out, {{"name", name}, {"ule_name", ule_name}});
}

// Prints through the source type, so a companion shows the same text as the value it came from.
// The `*self` copies the companion out of its reference, which works because both forms derive
// Copy on it. The source type has to implement Debug, or the generated code does not compile.
void append_debug_impl(TokenStream& out, const Token& name, const Token& ule_name) {
  static const Template kDebug(R"(
    impl ::core::fmt::Debug for #ule_name {
      fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        let this = < #name as ::corvel::ule::AsULE>::from_unaligned(*self);
        < #name as ::core::fmt::Debug>::fmt(&this, f)
      }
    }
  )");
  kDebug.expand_into(out, {{"name", name}, {"ule_name", ule_name}});
}

// Both sides are converted back and compared by the source type's Ord, since stored bytes need not
// sort as values do: with the low byte first, 256 is 00 01 and 1 is 01 00, so comparing bytes
// would put 256 before 1. partial_cmp defers to cmp so that the two cannot disagree. Only the
// struct form calls this; the enum form derives its order on the byte.
void append_ord_impls(TokenStream& out, const Token& name, const Token& ule_name) {
  static const Template kOrd(R"(
    impl ::core::cmp::PartialOrd for #ule_name {
      fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> {
        ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other))
      }
    }
    impl ::core::cmp::Ord for #ule_name {
      fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
        let this = < #name as ::corvel::ule::AsULE>::from_unaligned(*self);
        let other = < #name as ::corvel::ule::AsULE>::from_unaligned(*other);
        < #name as ::core::cmp::Ord>::cmp(&this, &other)
      }
    }
  )");
  kOrd.expand_into(out, {{"name", name}, {"ule_name", ule_name}});
}

// The companion struct's definition: each field stored as its own ULE type.
TokenStream make_ule_struct(const Token& name, const Token& ule_name, const syntax::Item& item,
                            const syntax::Fields& body,
                            const std::vector<utils::FieldInfo>& fields) {
  // The visibility is copied from the item because the companion appears as `AsULE::ULE` of the
  // source type and so has to be nameable wherever that type is. Copy is needed by the Debug, Ord
  // and Hash impls, which dereference `self` by value.
  static const Template kStruct(R"(
    #[repr(#repr)]
    #[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
    #[doc = #doc]
    #[allow(missing_docs)]
    #vis struct #ule_name #field_list #semi
  )");
  const TokenStream repr = utils::repr_for(body);
  // Rust wants a semicolon after a tuple struct's field list and none after a braced one, so this
  // depends on the shape of the body.
  const TokenStream semi = utils::semi_for(body);
  const TokenStream field_list = utils::wrap_field_inits(ule::make_ule_fields(fields), body);
  const Token doc = syntax::make_string_literal("[`ULE`](corvel::ule::ULE) type for [`" +
                                                std::string(name.text) + "`]");
  return kStruct.expand({{"repr", repr},
                         {"doc", doc},
                         {"vis", syntax::Fragment(item.tokens, item.vis.tokens)},
                         {"ule_name", ule_name},
                         {"field_list", field_list},
                         {"semi", semi}});
}

// Converts field by field, so each field's type needs an AsULE impl of its own. For a field `x:
// u32` the value is `<u32 as ::corvel::ule::AsULE>::to_unaligned(self.x)` in one direction and the
// matching `from_unaligned(unaligned.x)` in the other, each preceded by the field's setter.
void append_as_ule_impl(TokenStream& out, const Token& name, const Token& ule_name,
                        const syntax::Fields& body, const std::vector<utils::FieldInfo>& fields) {
  // The conversion is called by its trait path, so a method of the same name on the field's type
  // cannot be picked instead.
  static const Template kToField(
      "#setter < #ty as ::corvel::ule::AsULE>::to_unaligned(self. #accessor)");
  static const Template kFromField(
      "#setter < #ty as ::corvel::ule::AsULE>::from_unaligned(unaligned. #accessor)");
  static const Template kAsUle(R"(
    impl ::corvel::ule::AsULE for #name {
      type ULE = #ule_name;
      fn to_unaligned(self) -> Self::ULE {
        #ule_name #to_fields
      }
      fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self #from_fields
      }
    }
  )");
  // Both lists are filled in one pass and keep declaration order. In a tuple struct only the
  // position ties a value to its field, so reordering one list would mix fields up.
  std::vector<TokenStream> to_list;
  std::vector<TokenStream> from_list;
  for (const utils::FieldInfo& field : fields) {
    const TokenStream setter = field.setter();
    to_list.push_back(
        kToField.expand({{"setter", setter}, {"ty", field.ty()}, {"accessor", field.accessor}}));
    from_list.push_back(
        kFromField.expand({{"setter", setter}, {"ty", field.ty()}, {"accessor", field.accessor}}));
  }
  const TokenStream to_fields = utils::wrap_field_inits(to_list, body);
  const TokenStream from_fields = utils::wrap_field_inits(from_list, body);
  kAsUle.expand_into(out, {{"name", name},
                           {"ule_name", ule_name},
                           {"to_fields", to_fields},
                           {"from_fields", from_fields}});
}

// The first reason of ours that no companion can be written, if there is one: it would be
// named like the item, or a field can never have an unaligned form (pointer-sized, holding a
// variable amount of data) or its type says `Self`.
syntax::Result<void> storable(const syntax::Item& item, const Token& ule_name) {
  constexpr std::string_view kMacro = "#[make_ule]";
  if (auto checked = utils::companion_named_like_item(item, ule_name, kMacro); !checked) {
    return checked;
  }
  // The first offending field in declaration order decides the error, and within one field pointer
  // size is tested before `Self`, and `Self` before variable size. Only the item's own fields are
  // read here; variants that carry data are refused by check_enum.
  for (const syntax::Field& field : item.fields.fields) {
    if (auto checked = utils::pointer_sized_field(item, field.ty, kMacro); !checked) return checked;
    if (auto checked = utils::self_in_field_type(item, field.ty, kMacro); !checked) return checked;
    if (utils::has_variable_size(item, field.ty)) {
      return syntax::Error{std::string(messages::kVariableSizeField),
                           item.span_of(item.type(field.ty).tokens)};
    }
  }
  return {};
}

}  // namespace

// Outside the anonymous namespace because the enum form links to it. slice_as_bytes wants a slice,
// so the impl wraps a copy of the value in a one-element array. Values that the companion's Eq
// calls equal must yield equal bytes here, as Rust's Hash contract demands.
void append_hash_impl(TokenStream& out, const Token& ule_name) {
  static const Template kHash(R"(
    #[expect(clippy::derive_hash_xor_eq)]
    impl ::core::hash::Hash for #ule_name {
      fn hash<H>(&self, state: &mut H) where H: ::core::hash::Hasher {
        state.write(< #ule_name as ::corvel::ule::ULE>::slice_as_bytes(&[*self]));
      }
    }
  )");
  kHash.expand_into(out, {{"ule_name", ule_name}});
}

void make_ule_struct_impl(const Token& name, const Token& ule_name, const syntax::Item& item,
                          const syntax::Fields& body, const utils::CorvelAttrs& attrs,
                          TokenStream& out) {
  if (body.fields.empty()) {
    out.append(syntax::compile_error_at(messages::kEmptyStruct, item.span()));
    return;
  }
  const std::vector<utils::FieldInfo> fields = utils::FieldInfo::make_list(item, body.fields);

  // The companion goes through the parser so that the ULE derive sees it as any user struct.
  syntax::Result<syntax::Item> ule_struct =
      syntax::parse_item(make_ule_struct(name, ule_name, item, body, fields));
  // On failure only the error is added after the item already in `out`. The AsULE impl waits until
  // this point because it names the companion, which would not exist.
  if (!ule_struct) {
    syntax::append_compile_error(out, ule_struct.error());
    return;
  }

  append_as_ule_impl(out, name, ule_name, body, fields);
  out.append(ule_struct->print());
  // Given the parsed companion rather than the source item, since the ULE impl belongs to the
  // companion and has to reason about the unaligned field types.
  ule::append_derive_impl(out, *ule_struct);
  if (!attrs.skip_ord) append_ord_impls(out, name, ule_name);
  if (attrs.derive_hash) append_hash_impl(out, ule_name);
}

TokenStream make_ule_impl(const Token& ule_name, syntax::Item item) {
  // The templates write `#name` and `#ule_name` without any parameter list, so an impl for a
  // generic item could not be expressed.
  if (!item.generics.params.empty()) {
    return syntax::compile_error_at(messages::kGenerics, item.generics_span());
  }
  // Taken before the options are extracted, which changes the item, so that later errors still
  // cover the item as it was written.
  const syntax::Span item_span = item.span();
  // Has to come before every `item.print()`: the helper attributes it reads must not reach the
  // output.
  syntax::Result<utils::CorvelAttrs> attrs =
      utils::extract_attributes_common(item, item_span, /*for_varule=*/false);
  if (!attrs) return syntax::to_compile_error(attrs.error());

  // Reported alone: the struct is printed back, but no impl that would only repeat the error
  // wherever it names the companion or the field's type.
  if (syntax::Result<void> checked = storable(item, ule_name); !checked) {
    TokenStream out = item.print();
    syntax::append_compile_error(out, checked.error());
    return out;
  }

  const Token& name = item.name_token();
  // Unlike a refusal by storable, this returns the error without printing the item back.
  if (item.kind == syntax::ItemKind::Union) {
    return syntax::compile_error_at(messages::kUnion, item_span);
  }
  // The item leads and everything else is appended to it. For `struct Foo(u32);` with companion
  // FooULE and Hash and Debug requested, the output is Foo, the AsULE impl, FooULE, its ULE impl,
  // the ordering impls, Hash, Debug and the map impl.
  TokenStream out = item.print();
  if (item.kind == syntax::ItemKind::Struct) {
    make_ule_struct_impl(name, ule_name, item, item.fields, *attrs, out);
  } else {
    make_ule_enum_impl(name, ule_name, item, item.variants, *attrs, out);
  }
  // Common to both forms, as it relies only on the AsULE impl and the Copy companion that each of
  // them emits.
  if (attrs->derive_debug) append_debug_impl(out, name, ule_name);
  if (!attrs->skip_map_kv) append_map_kv_impl(out, name, ule_name);
  return out;
}

}  // namespace corvel::make_ule
