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
#include "utils/message.h"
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
  // Why each sized field is not unsized, in the order of `sized`.
  std::vector<std::string> sized_reasons;
  std::vector<UnsizedField> unsized;
};

// A sized field whose type is one of the variable-size forms written with a path
// (`corvel::Corvel<'a, u32>`): the classification only knows their names written alone.
syntax::Result<void> unsized_form_with_path(const Item& item, syntax::TypeId ty) {
  const syntax::TypeNode& node = item.type(ty);
  if (node.kind != syntax::TypeNode::Kind::Path || node.qualified || node.segments.size() < 2 ||
      !utils::has_variable_size(item, ty)) {
    return {};
  }
  const syntax::PathSegment& last = node.segments.back();
  const std::string_view name = item.tok(last.ident).text;
  std::string alone(name);
  if (last.args_kind == syntax::PathSegment::ArgsKind::Angle) alone += "<..>";
  std::string path = node.leading_colon ? "::" : "";
  for (std::size_t i = 0; i < node.segments.size(); ++i) {
    if (i > 0) path += "::";
    path += item.tok(node.segments[i].ident).text;
  }
  return Error{utils::fill(messages::kUnsizedWithPath, {name, alone, path}),
               item.span_of(node.tokens)};
}

// The element type of the list a field stores in place (the `[T]` of a `Vec<T>`, `Box<[T]>`,
// `Cow<'a, [T]>` or `&'a [T]`), or `kNoType`.
syntax::TypeId in_place_element(const UnsizedField& field) {
  switch (field.kind.tag) {
    case UnsizedFieldKind::Tag::Cow:
    case UnsizedFieldKind::Tag::VarCorvelCow:
    case UnsizedFieldKind::Tag::Growable:
    case UnsizedFieldKind::Tag::Boxed:
    case UnsizedFieldKind::Tag::Ref:
      if (field.kind.own.kind == OwnULETy::Kind::Slice) return field.kind.own.elem.id;
      return syntax::kNoType;
    case UnsizedFieldKind::Tag::Corvel:
    case UnsizedFieldKind::Tag::VarCorvel:
    case UnsizedFieldKind::Tag::Custom: return syntax::kNoType;
  }
  return syntax::kNoType;
}

// The elements of a list of fixed-size values (in place, or unaligned in a `Corvel`), when
// each holds a variable amount of data.
syntax::Result<void> variable_size_elements(const Item& item, const UnsizedField& field) {
  const syntax::TypeId elem =
      field.kind.tag == UnsizedFieldKind::Tag::Corvel ? field.kind.ty.id : in_place_element(field);
  if (elem == syntax::kNoType || !utils::has_variable_size(item, elem)) return {};
  return Error{std::string(messages::kVariableSizeElements),
               item.span_of(item.type(field.field.field->ty).tokens)};
}

// The first reason of ours that the output could never compile, if there is one, refused
// where it lies: a companion named like the item, `Self` in a field type, a sized field that
// is pointer-sized, that looks unsized but is not one of the forms (or names one through a
// path), or that borrows, a list of variable-size elements or of wide primitives stored in
// place.
syntax::Result<void> storable_fields(const Item& item, const Token& ule_name,
                                     const SplitFields& split) {
  constexpr std::string_view kMacro = "#[make_varule]";
  if (auto checked = utils::companion_named_like_item(item, ule_name, kMacro); !checked) {
    return checked;
  }
  if (auto checked = utils::self_in_any_field(item, kMacro); !checked) return checked;
  for (std::size_t i = 0; i < split.sized.size(); ++i) {
    const syntax::TypeId ty = split.sized[i].field->ty;
    if (auto checked = utils::pointer_sized_field(item, ty, kMacro); !checked) return checked;
    if (auto checked = unsized_form_with_path(item, ty); !checked) return checked;
    if (utils::has_variable_size(item, ty)) {
      return Error{utils::fill(messages::kNotUnsizedForm, {split.sized_reasons[i]}),
                   item.span_of(item.type(ty).tokens)};
    }
    if (auto checked = utils::borrowing_sized_field(item, ty, kMacro); !checked) return checked;
  }
  for (const UnsizedField& field : split.unsized) {
    if (auto checked = variable_size_elements(item, field); !checked) return checked;
    const syntax::TypeId elem = in_place_element(field);
    if (elem == syntax::kNoType) continue;
    if (auto checked = utils::wide_slice_element(item, field.field.field->ty, elem, kMacro);
        !checked) {
      return checked;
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
    split.sized.push_back(FieldInfo::new_for_field(item, fields[i], i));
    split.sized_reasons.push_back(unsized.error().message);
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

// Why the struct is refused: an error, reported alone or after the struct printed back.
struct Refusal {
  Error error;
  // The field types the output could never compile with: the struct still compiles, and the
  // impls would only repeat the error wherever they name the companion or the field's type.
  bool print_item = false;
};

Refusal alone(std::string_view message, Span span) {
  return Refusal{Error{std::string(message), span}};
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
syntax::Result<Checked, Refusal> check(const Token& ule_name, Item& item) {
  const Span input_span = item.span();
  const syntax::Generics& generics = item.generics;
  if (generics.has_type_or_const() || lifetime_count(generics) > 1) {
    return alone(messages::kGenerics, item.generics_span());
  }

  syntax::Result<utils::CorvelAttrs> attrs =
      utils::extract_attributes_common(item, input_span, true);
  if (!attrs) return Refusal{std::move(attrs.error())};

  std::optional<TokenStream> lifetime;
  for (const GenericParam& param : generics.params) {
    if (param.kind != GenericParam::Kind::Lifetime) continue;
    if (param.has_colon || !param.bounds.empty()) {
      return alone(messages::kLifetimeBounds, item.generics_span());
    }
    lifetime.emplace();
    lifetime->append(item.tokens, param.name);
    break;
  }

  switch (item.kind) {
    case syntax::ItemKind::Struct: break;
    case syntax::ItemKind::Enum:
    case syntax::ItemKind::Union: return alone(messages::kNotStruct, input_span);
  }
  if (item.fields.fields.empty()) return alone(messages::kNoFields, input_span);

  std::vector<std::optional<Token>> explicit_names;
  for (syntax::Field& field : item.fields.fields) {
    syntax::Result<std::optional<Token>> names = utils::extract_field_attributes(item, field.attrs);
    if (!names) return Refusal{std::move(names.error())};
    explicit_names.push_back(*names);
  }

  SplitFields split = split_fields(item, explicit_names);
  const std::size_t field_count = item.fields.fields.size();
  if (split.unsized.empty()) {
    const FieldInfo last = FieldInfo::new_for_field(item, item.fields.fields.back(),
                                                    static_cast<std::uint32_t>(field_count - 1));
    // Every field is sized, so the last one's reason is the last of the reasons.
    return alone(split.sized_reasons.back(), last.span());
  }
  const FieldInfo& first_unsized = split.unsized.front().field;
  if (first_unsized.index != field_count - split.unsized.size() && !first_unsized.field->name) {
    return alone(messages::kTupleOrder, first_unsized.span());
  }
  if (auto storable = storable_fields(item, ule_name, split); !storable) {
    return Refusal{std::move(storable.error()), /*print_item=*/true};
  }

  syntax::Result<UnsizedFields> unsized =
      UnsizedFields::create(std::move(split.unsized), std::move(attrs->var_format));
  // Unreachable: the tail was checked to be non-empty just above.
  if (!unsized) return alone(unsized.error().message, input_span);

  syntax::Result<Item> companion =
      syntax::parse_item(companion_struct(item, ule_name, split.sized, unsized.value()));
  if (!companion) return Refusal{std::move(companion.error())};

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
  syntax::Result<Checked, Refusal> checked = check(ule_name, item);
  if (checked) return emit(checked.value(), ule_name);
  const Refusal& refusal = checked.error();
  TokenStream out = refusal.print_item ? item.print() : TokenStream();
  syntax::append_compile_error(out, refusal.error);
  return out;
}

}  // namespace corvel::make_varule
