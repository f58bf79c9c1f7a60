// unsized_field.cc — classification of unsized field types and the tail's layout fragments.
#include "make_varule/unsized_field.h"

#include <array>
#include <cstddef>

#include "make_varule/messages.h"
#include "utils/field_types.h"
#include "utils/message.h"

namespace corvel::make_varule {

using syntax::GenericArg;
using syntax::PathSegment;
using syntax::Template;
using syntax::Token;
using syntax::TokenStream;
using syntax::TypeNode;
using Tag = UnsizedFieldKind::Tag;

namespace {

// What each kind does, in the declaration order of `Tag`.
struct KindRow {
  Tag tag;
  // The encoder gets `&*value` (a reborrow through Deref) rather than `&value`.
  bool deref_value;
  // Rebuilt by borrowing from the companion; the owning kinds cannot be.
  bool has_tv;
};
constexpr std::array<KindRow, 8> kKindRows = {{
    {Tag::Cow, true, true},
    {Tag::VarCorvelCow, true, true},
    {Tag::Corvel, true, true},
    {Tag::VarCorvel, true, true},
    {Tag::Custom, false, true},
    {Tag::Growable, true, false},
    {Tag::Boxed, true, false},
    {Tag::Ref, true, true},
}};

const KindRow& row_of(Tag tag) { return kKindRows[static_cast<std::size_t>(tag)]; }

// A reason without a position of its own: the driver reports it at the field it is about.
syntax::Error message(std::string_view text) { return syntax::Error{std::string(text), {}}; }

UnsizedFieldKind with_own(Tag tag, OwnULETy own) {
  UnsizedFieldKind kind;
  kind.tag = tag;
  kind.own = own;
  return kind;
}

UnsizedFieldKind with_type(Tag tag, TypeRef ty) {
  UnsizedFieldKind kind;
  kind.tag = tag;
  kind.ty = ty;
  return kind;
}

syntax::Result<UnsizedFieldKind> own_kind(Tag tag, TypeRef ty, std::string_view context) {
  syntax::Result<OwnULETy> own = OwnULETy::create(ty, context);
  if (!own) return own.error();
  return with_own(tag, own.value());
}

// The single lifetime and single type argument of `Name<..>`, or the generics-count message.
struct AngleArgs {
  bool lifetime = false;
  syntax::TypeId type = syntax::kNoType;
};

syntax::Result<AngleArgs> read_angle_args(const PathSegment& segment) {
  AngleArgs args;
  for (const GenericArg& arg : segment.args) {
    switch (arg.kind) {
      case GenericArg::Kind::Lifetime:
        if (args.lifetime) return message(messages::kGenericsCount);
        args.lifetime = true;
        continue;
      case GenericArg::Kind::Type:
        if (args.type != syntax::kNoType) return message(messages::kGenericsCount);
        args.type = arg.type;
        continue;
      case GenericArg::Kind::Const:
      case GenericArg::Kind::AssocType:
      case GenericArg::Kind::AssocConst:
      case GenericArg::Kind::Constraint: return message(messages::kGenericsCount);
    }
  }
  if (args.type == syntax::kNoType) return message(messages::kGenericsCount);
  return args;
}

// Whether the path being classified is an option's argument, where another option is not
// recognised: the model describes one level of `Option` only, which also bounds the walk.
enum class InOption : bool { no, yes };

syntax::Result<UnsizedFieldKind> classify(TypeRef ty, const std::optional<Token>& override_name,
                                          InOption in_option);

// `Option<X>` of a recognised form `X`: X's kind, marked optional.
syntax::Result<UnsizedFieldKind> classify_option(TypeRef ty, TypeRef arg, InOption in_option) {
  if (in_option == InOption::yes) return message(messages::kPathTypeIdentity);
  syntax::Result<UnsizedFieldKind> inner = classify(arg, std::nullopt, InOption::yes);
  // An option of a sized type is a sized field (`Option<u32>` has an unaligned form), so its
  // message is the one any other unrecognised name gets.
  if (!inner) return message(messages::kPathTypeIdentity);
  UnsizedFieldKind kind = inner.value();
  kind.option = ty;
  return kind;
}

syntax::Result<UnsizedFieldKind> classify_path(TypeRef ty, InOption in_option) {
  const TypeNode& node = ty.node();
  if (node.segments.size() != 1) return message(messages::kPathSegments);
  const PathSegment& segment = node.segments[0];
  const std::string_view ident = ty.item->tok(segment.ident).text;
  switch (segment.args_kind) {
    case PathSegment::ArgsKind::None:
      if (ident == "String") return with_own(Tag::Growable, OwnULETy{OwnULETy::Kind::Str, {}});
      return message(messages::kPathTypeIdentity);
    case PathSegment::ArgsKind::Paren: return message(messages::kParenGenerics);
    case PathSegment::ArgsKind::Angle: break;
  }
  syntax::Result<AngleArgs> args = read_angle_args(segment);
  if (!args) return args.error();
  const TypeRef arg{ty.item, args.value().type};
  if (args.value().lifetime) {
    if (ident == "Corvel") return with_type(Tag::Corvel, arg);
    if (ident == "VarCorvel") return with_type(Tag::VarCorvel, arg);
    if (ident == "Cow") return own_kind(Tag::Cow, arg, "Cow");
    if (ident == "VarCorvelCow") return own_kind(Tag::VarCorvelCow, arg, "VarCorvelCow");
    return message(messages::kPathTypeIdentity);
  }
  // A vector's elements are taken as they are: `[T]` is whatever slice type they make.
  if (ident == "Vec") return with_own(Tag::Growable, OwnULETy{OwnULETy::Kind::Slice, arg});
  if (ident == "Box") return own_kind(Tag::Boxed, arg, "Box");
  if (ident == "Option") return classify_option(ty, arg, in_option);
  return message(messages::kPathTypeIdentity);
}

syntax::Result<UnsizedFieldKind> classify(TypeRef ty, const std::optional<Token>& override_name,
                                          InOption in_option) {
  const TypeNode& node = ty.node();
  switch (utils::shape_of(node)) {
    case utils::TypeShape::Path:
      if (override_name) {
        UnsizedFieldKind kind = with_type(Tag::Custom, ty);
        kind.override_name = *override_name;
        return kind;
      }
      return classify_path(ty, in_option);
    case utils::TypeShape::Reference:
      // Lifetime and mutability do not change how the referent is stored, and a reference
      // has an obvious VarULE type, so an override name is not consulted.
      return own_kind(Tag::Ref, TypeRef{ty.item, node.elem}, "reference");
    case utils::TypeShape::Slice:
    case utils::TypeShape::Other: break;
  }
  return message(messages::kPathOrReference);
}

}  // namespace

syntax::Result<OwnULETy> OwnULETy::create(TypeRef ty, std::string_view context) {
  const TypeNode& node = ty.node();
  switch (utils::shape_of(node)) {
    case utils::TypeShape::Path: {
      const bool bare_str = !node.qualified && !node.leading_colon && node.segments.size() == 1 &&
                            node.segments[0].args_kind == PathSegment::ArgsKind::None &&
                            ty.item->tok(node.segments[0].ident).is_ident("str");
      if (bare_str) return OwnULETy{Kind::Str, {}};
      return message(utils::fill(messages::kNonStrPath, {context}));
    }
    case utils::TypeShape::Slice: return OwnULETy{Kind::Slice, TypeRef{ty.item, node.elem}};
    case utils::TypeShape::Reference:
    case utils::TypeShape::Other: break;
  }
  return message(utils::fill(messages::kNonSlicePath, {context}));
}

TokenStream OwnULETy::varule_ty() const {
  static const Template kStr("str");
  static const Template kSlice("[#elem]");
  switch (kind) {
    case Kind::Str: return kStr.expand({});
    case Kind::Slice: return kSlice.expand({{"elem", elem.tokens()}});
  }
  return kStr.expand({});
}

syntax::Result<UnsizedFieldKind> UnsizedFieldKind::create(
    TypeRef ty, const std::optional<Token>& override_name) {
  return classify(ty, override_name, InOption::no);
}

TokenStream UnsizedFieldKind::varule_ty() const {
  static const Template kOption("::corvel::ule::OptionVarULE<#inner>");
  static const Template kCorvelSlice("::corvel::CorvelSlice<#elem>");
  static const Template kVarCorvelSlice("::corvel::VarCorvelSlice<#elem>");
  if (option) {
    UnsizedFieldKind inner = *this;
    inner.option.reset();
    return kOption.expand({{"inner", inner.varule_ty()}});
  }
  switch (tag) {
    case Tag::Cow:
    case Tag::VarCorvelCow:
    case Tag::Growable:
    case Tag::Boxed:
    case Tag::Ref: return own.varule_ty();
    case Tag::Corvel: return kCorvelSlice.expand({{"elem", ty.tokens()}});
    case Tag::VarCorvel: return kVarCorvelSlice.expand({{"elem", ty.tokens()}});
    case Tag::Custom: {
      TokenStream out;
      out.push(override_name);
      return out;
    }
  }
  return own.varule_ty();
}

TokenStream UnsizedFieldKind::encodeable_ty() const {
  // An option is encoded as itself, as a custom type is: the runtime's encoder of `Option<E>`
  // writes the presence byte and hands the value to `E`'s.
  if (tag != Tag::Custom && !option) return varule_ty();
  TokenStream out;
  (option ? *option : ty).tokens().append_to(out);
  return out;
}

TokenStream UnsizedFieldKind::encodeable_value(const TokenStream& value) const {
  static const Template kReborrow("&*#value");
  static const Template kBorrow("&#value");
  if (row_of(tag).deref_value && !option) return kReborrow.expand({{"value", value}});
  return kBorrow.expand({{"value", value}});
}

bool UnsizedFieldKind::has_tv() const { return row_of(tag).has_tv; }

syntax::Result<UnsizedField> UnsizedField::create(const syntax::Item& item,
                                                  const syntax::Field& field, std::uint32_t index,
                                                  const std::optional<Token>& override_name) {
  syntax::Result<UnsizedFieldKind> kind =
      UnsizedFieldKind::create(TypeRef{&item, field.ty}, override_name);
  if (!kind) return kind.error();
  return UnsizedField{kind.value(), utils::FieldInfo::new_for_field(item, field, index)};
}

syntax::Result<UnsizedFields> UnsizedFields::create(std::vector<UnsizedField> fields,
                                                    std::optional<TokenStream> format) {
  static const Template kDefaultFormat("::corvel::vecs::Index16");
  if (fields.empty()) return message(messages::kEmptyTail);
  TokenStream chosen = format ? std::move(*format) : kDefaultFormat.expand({});
  return UnsizedFields(std::move(fields), std::move(chosen));
}

Token UnsizedFields::count_literal() const {
  return syntax::make_suffixed_int_literal(fields_.size(), "usize");
}

Token tail_position_literal(std::size_t i) { return syntax::make_suffixed_int_literal(i, "usize"); }

TokenStream UnsizedFields::multi_fields_ty() const {
  static const Template kMulti("::corvel::ule::MultiFieldsULE::<#n, #format>");
  return kMulti.expand({{"n", count_literal()}, {"format", format_}});
}

TokenStream UnsizedFields::varule_ty() const {
  if (single()) return fields_[0].kind.varule_ty();
  return multi_fields_ty();
}

TokenStream UnsizedFields::varule_vis() const {
  TokenStream out;
  if (single()) fields_[0].field.vis().append_to(out);
  return out;
}

TokenStream UnsizedFields::varule_setter() const {
  static const Template kMultiSetter("unsized_fields:");
  if (single()) return fields_[0].field.setter();
  if (!fields_[0].field.field->name) return TokenStream();
  return kMultiSetter.expand({});
}

TokenStream UnsizedFields::varule_accessor() const {
  static const Template kMultiAccessor("unsized_fields");
  // A tuple companion keeps the tail at the first unsized field's position.
  if (single() || !fields_[0].field.field->name) return fields_[0].field.accessor;
  return kMultiAccessor.expand({});
}

std::optional<TokenStream> UnsizedFields::varule_validator() const {
  if (single()) return std::nullopt;
  static const Template kValidateField("multi.validate_field::<#vty>(#i)?;");
  // The accessor of field `{i}` reads it as the type its own signature names, resolved where
  // the accessor is declared; the validator names the type again here, beside constants of
  // its own. These checks compile only when both are one type, so each accessor reads exactly
  // what was validated (see `field_type_checks` of the ULE derive for the same check on
  // fields). They are only type-checked, in one inline `const` block.
  static const Template kGetterCheck(
      "::corvel::ule::__getter_type_is::<Self, #vty, _>(Self:: #getter);");
  // The field types name no `Self` (the driver refuses it): `Self` is the companion here and in
  // the getters, but the source struct in the encoder's impl, so a field type that said it
  // would be written as one type and validated and read as another.
  // SAFETY: `multi` was built by `parse_bytes`, which checked that the tail holds exactly
  // `{n}` well-formed field ranges, and every index passed is below `{n}`; `validate_field`
  // only reads inside the range of its index.
  static const Template kValidator(R"(
    let multi = ::corvel::ule::MultiFieldsULE::<#n, #format>::parse_bytes(last_field_bytes)?;
    unsafe {
        #checks
    }
    const {
        #getter_checks
    };
  )");
  TokenStream checks;
  TokenStream getter_checks;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const TokenStream vty = fields_[i].kind.varule_ty();
    kValidateField.expand_into(checks, {{"vty", vty}, {"i", tail_position_literal(i)}});
    const TokenStream getter = fields_[i].field.getter();
    kGetterCheck.expand_into(getter_checks, {{"vty", vty}, {"getter", getter}},
                             fields_[i].field.span().first);
  }
  return kValidator.expand({{"n", count_literal()},
                            {"format", format_},
                            {"checks", checks},
                            {"getter_checks", getter_checks}});
}

std::optional<TokenStream> UnsizedFields::maybe_multi_getters() const {
  if (single()) return std::nullopt;
  // SAFETY: a companion reference only exists for bytes that passed `validate_bytes`, which
  // checked field `{i}` of the tail as `{vty}` (see `varule_validator`); `get_field` with that
  // index and type reads exactly the bytes that were validated.
  static const Template kGetter(R"(
    #[doc = #doc]
    pub fn #getter<'a>(&'a self) -> &'a #vty {
        unsafe { self.#accessor.get_field::<#vty>(#i) }
    }
  )");
  const TokenStream accessor = varule_accessor();
  TokenStream getters;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const UnsizedField& field = fields_[i];
    const Token doc = syntax::make_string_literal("Access the VarULE type behind " +
                                                  field.field.getter_doc_name());
    kGetter.expand_into(getters, {{"doc", doc},
                                  {"getter", field.field.getter()},
                                  {"vty", field.kind.varule_ty()},
                                  {"accessor", accessor},
                                  {"i", tail_position_literal(i)}});
  }
  return getters;
}

bool UnsizedFields::has_tv() const {
  for (const UnsizedField& field : fields_) {
    if (!field.kind.has_tv()) return false;
  }
  return true;
}

}  // namespace corvel::make_varule
