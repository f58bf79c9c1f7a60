// make_varule.cc — the #[make_varule] driver: checks, the companion struct, the output order.
#include "make_varule/make_varule.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "make_varule/companion_impls.h"
#include "make_varule/encode.h"
#include "make_varule/messages.h"
#include "make_varule/tavlin.h"
#include "make_varule/unsized_field.h"
#include "syntax/error.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "ule/ule.h"
#include "utils/attrs.h"
#include "utils/field_types.h"
#include "utils/fields.h"
#include "utils/repr.h"
#include "varule/varule.h"

namespace corvel::make_varule {

using syntax::Error;
using syntax::GenericParam;
using syntax::Item;
using syntax::Span;
using syntax::Template;
using syntax::Token;
using syntax::TokenStream;
using utils::FieldInfo;

namespace {

std::size_t lifetime_count(const syntax::Generics& generics) {
  std::size_t count = 0;
  for (const GenericParam& param : generics.params) {
    if (param.kind == GenericParam::Kind::Lifetime) ++count;
  }
  return count;
}

// The struct split into the fields stored as ULE values and those forming the tail.
struct SplitFields {
  std::vector<FieldInfo> sized;
  std::vector<UnsizedField> unsized;
  // Why the last field is not unsized, when it is not.
  std::string last_message;
};

// The first field type that could never compile in the output, refused at that field: a
// pointer-sized integer, a sized field that borrows, a slice of wide primitives in place.
syntax::Result<void> unstorable_field(const Item& item, const SplitFields& split) {
  constexpr std::string_view kMacro = "#[make_varule]";
  if (auto checked = utils::self_in_any_field(item, kMacro); !checked) return checked;
  for (const FieldInfo& sized : split.sized) {
    const syntax::TypeId ty = sized.field->ty;
    if (auto checked = utils::pointer_sized_field(item, ty, kMacro); !checked) return checked;
    if (auto checked = utils::borrowing_sized_field(item, ty, kMacro); !checked) return checked;
  }
  for (const UnsizedField& field : split.unsized) {
    switch (field.kind.tag) {
      case UnsizedFieldKind::Tag::Cow:
      case UnsizedFieldKind::Tag::VarCorvelCow:
      case UnsizedFieldKind::Tag::Growable:
      case UnsizedFieldKind::Tag::Boxed:
      case UnsizedFieldKind::Tag::Ref:
        if (field.kind.own.kind != OwnULETy::Kind::Slice) continue;
        if (auto checked = utils::wide_slice_element(item, field.field.field->ty,
                                                     field.kind.own.elem.id, kMacro);
            !checked) {
          return checked;
        }
        continue;
      case UnsizedFieldKind::Tag::Corvel:
      case UnsizedFieldKind::Tag::VarCorvel:
      case UnsizedFieldKind::Tag::Custom: continue;
    }
  }
  return {};
}

SplitFields split_fields(const Item& item, const std::vector<std::optional<Token>>& names) {
  SplitFields split;
  const std::vector<syntax::Field>& fields = item.fields.fields;
  for (std::uint32_t i = 0; i < fields.size(); ++i) {
    syntax::Result<UnsizedField> unsized = UnsizedField::create(item, fields[i], i, names[i]);
    if (unsized) {
      split.unsized.push_back(std::move(unsized.value()));
      continue;
    }
    // A type that is not a known unsized form is simply a sized field; only when no field
    // is unsized does the reason for the last one reach the user.
    split.last_message = unsized.error().message;
    split.sized.push_back(FieldInfo::new_for_field(item, fields[i], i));
  }
  return split;
}

// `#[repr(..)] #[doc = ..] #[allow(missing_docs)] {vis} struct {ule_name} {fields} {semi}`.
TokenStream companion_struct(const Item& item, const Token& ule_name,
                             const std::vector<FieldInfo>& sized, const UnsizedFields& unsized) {
  static const Template kTail("#vis #setter #ty");
  static const Template kStruct(R"(
    #[repr(#repr)]
    #[doc = #doc]
    #[allow(missing_docs)]
    #vis struct #ule_name #field_list #semi
  )");
  std::vector<TokenStream> decls = ule::make_ule_fields(sized);
  decls.push_back(kTail.expand({{"vis", unsized.varule_vis()},
                                {"setter", unsized.varule_setter()},
                                {"ty", unsized.varule_ty()}}));
  const std::string name(item.name_token().text);
  const Token doc =
      syntax::make_string_literal("[`VarULE`](corvel::ule::VarULE) type for [`" + name +
                                  "`]. See [`" + name + "`] for documentation.");
  return kStruct.expand({{"repr", utils::repr_for(item.fields)},
                         {"doc", doc},
                         {"vis", syntax::Fragment(item.tokens, item.vis.tokens)},
                         {"ule_name", ule_name},
                         {"field_list", utils::wrap_field_inits(decls, item.fields)},
                         {"semi", utils::semi_for(item.fields)}});
}

// What the checks establish and the emitter reads: the struct's parts, each validated. It
// borrows the item it was checked from, whose helper attributes the checks took out.
struct Checked {
  const Item* item;
  Span input_span;
  utils::CorvelAttrs attrs;
  // The struct's one lifetime parameter (`'a`), when it has one.
  std::optional<TokenStream> lifetime;
  std::vector<FieldInfo> sized;
  UnsizedFields unsized;
  // The companion struct, parsed back from the tokens it is emitted as: the VarULE derive
  // reads an item definition.
  Item companion;
};

// The first failing check of the struct, in the order the messages list them, or what the
// emitter needs. Takes the helper attributes out of `item`, which the result borrows.
syntax::Result<Checked> check(const Token& ule_name, Item& item) {
  const Span input_span = item.span();
  const syntax::Generics& generics = item.generics;
  if (generics.has_type_or_const() || lifetime_count(generics) > 1) {
    return Error{std::string(messages::kGenerics), item.generics_span()};
  }

  syntax::Result<utils::CorvelAttrs> attrs =
      utils::extract_attributes_common(item, input_span, true);
  if (!attrs) return std::move(attrs.error());

  std::optional<TokenStream> lifetime;
  for (const GenericParam& param : generics.params) {
    if (param.kind != GenericParam::Kind::Lifetime) continue;
    if (param.has_colon || !param.bounds.empty()) {
      return Error{std::string(messages::kLifetimeBounds), item.generics_span()};
    }
    lifetime.emplace();
    lifetime->append(item.tokens, param.name);
    break;
  }

  switch (item.kind) {
    case syntax::ItemKind::Struct: break;
    case syntax::ItemKind::Enum:
    case syntax::ItemKind::Union: return Error{std::string(messages::kNotStruct), input_span};
  }
  if (item.fields.fields.empty()) return Error{std::string(messages::kNoFields), input_span};

  std::vector<std::optional<Token>> explicit_names;
  for (syntax::Field& field : item.fields.fields) {
    syntax::Result<std::optional<Token>> names = utils::extract_field_attributes(item, field.attrs);
    if (!names) return std::move(names.error());
    explicit_names.push_back(*names);
  }

  SplitFields split = split_fields(item, explicit_names);
  const std::size_t field_count = item.fields.fields.size();
  if (split.unsized.empty()) {
    const FieldInfo last = FieldInfo::new_for_field(item, item.fields.fields.back(),
                                                    static_cast<std::uint32_t>(field_count - 1));
    return Error{std::move(split.last_message), last.span()};
  }
  const FieldInfo& first_unsized = split.unsized.front().field;
  if (first_unsized.index != field_count - split.unsized.size() && !first_unsized.field->name) {
    return Error{std::string(messages::kTupleOrder), first_unsized.span()};
  }
  if (auto storable = unstorable_field(item, split); !storable) return std::move(storable.error());

  syntax::Result<UnsizedFields> unsized =
      UnsizedFields::create(std::move(split.unsized), std::move(attrs->var_format));
  // Unreachable: the tail was checked to be non-empty just above.
  if (!unsized) return Error{std::move(unsized.error().message), input_span};

  syntax::Result<Item> companion =
      syntax::parse_item(companion_struct(item, ule_name, split.sized, unsized.value()));
  if (!companion) return std::move(companion.error());

  return Checked{&item,
                 input_span,
                 std::move(attrs.value()),
                 std::move(lifetime),
                 std::move(split.sized),
                 std::move(unsized.value()),
                 std::move(companion.value())};
}

// The item printed back and everything the macro writes for it; never fails.
TokenStream emit(const Checked& checked, const Token& ule_name) {
  const Item& item = *checked.item;
  const Token& name = item.name_token();
  const UnsizedFields& unsized = checked.unsized;

  TokenStream getters;
  if (std::optional<TokenStream> methods = unsized.maybe_multi_getters()) {
    static const Template kGetters("impl #ule_name { #getters }");
    getters = kGetters.expand({{"ule_name", ule_name}, {"getters", *methods}});
  }

  // With a lifetime: `<'a>` for the encoder's impls, and the source type as the companion
  // impls' paths name it, `Name<'_>`, which `elided_lifetimes_in_paths` (in
  // `rust_2018_idioms`) wants spelled out at the user's name. The encoder's impls use the
  // lifetime once, so `single_use_lifetimes` would point at it and suggest `Name<'_>` for the
  // user's struct, which does not compile: its `'a` carries the call site, like the rest of
  // the code a macro writes, which the lint passes over. It still names the user's lifetime.
  std::optional<TokenStream> lt_bound;
  TokenStream source;
  if (checked.lifetime) {
    static const Template kBound("<#lt>");
    static const Template kWithLifetime("#name<'_>");
    TokenStream at_call_site = *checked.lifetime;
    for (std::size_t i = 0; i < at_call_site.size(); ++i) at_call_site[i].span = syntax::kCallSite;
    lt_bound = kBound.expand({{"lt", at_call_site}});
    source = kWithLifetime.expand({{"name", name}});
  } else {
    source.push(name);
  }

  // In this order: the item, the companion and its getters, the encoder, the conversion
  // back, the VarULE impl and the companion's impls. Parts made as streams are appended as a
  // template's placeholders are; the encoder and the VarULE impl expand into `out` directly.
  TokenStream out;
  const TokenStream printed = item.print();
  for (const TokenStream* part :
       std::initializer_list<const TokenStream*>{&printed, &checked.companion.tokens, &getters}) {
    syntax::Fragment(*part).append_to(out);
  }
  append_encode_impl(out, checked.sized, unsized, name, ule_name, lt_bound);
  syntax::Fragment(make_tv_and_from_impl(checked.sized, unsized, item.fields, name, ule_name,
                                         checked.lifetime, checked.input_span,
                                         checked.attrs.skip_from))
      .append_to(out);
  varule::append_derive_impl(out, checked.companion, unsized.varule_validator());
  const CompanionImpls impls = make_companion_impls(source, ule_name, checked.attrs);
  for (const TokenStream* part : {&impls.ord, &impls.eq, &impls.map_kv, &impls.serialize,
                                  &impls.deserialize, &impls.debug, &impls.to_owned, &impls.hash}) {
    syntax::Fragment(*part).append_to(out);
  }
  return out;
}

}  // namespace

TokenStream make_varule_impl(const Token& ule_name, Item item) {
  syntax::Result<Checked> checked = check(ule_name, item);
  if (!checked) return syntax::to_compile_error(checked.error());
  return emit(checked.value(), ule_name);
}

}  // namespace corvel::make_varule
