// field_types.cc — field types that can never be stored unaligned, refused at the field.
#include "utils/field_types.h"

#include <algorithm>
#include <array>
#include <string>

#include "utils/message.h"
#include "utils/messages.h"

namespace corvel::utils {

using syntax::Error;
using syntax::Item;
using syntax::TypeId;
using syntax::TypeNode;

namespace {

// The primitives wider than one byte, each with the unaligned type to use instead.
constexpr std::array<std::string_view, 13> kWidePrimitives = {"u16", "u32", "u64", "u128", "usize",
                                                              "i16", "i32", "i64", "i128", "isize",
                                                              "f32", "f64", "char"};

// The last path segments of the string, list and box types, which hold a variable amount of
// data: the strings without generic arguments, the others with them (so that a type of the
// user's called `Vec` alone is not taken for one).
constexpr std::array<std::string_view, 2> kStringNames = {"str", "String"};
constexpr std::array<std::string_view, 6> kContainerNames = {"Vec",    "Box",       "Cow",
                                                             "Corvel", "VarCorvel", "VarCorvelCow"};

// The identifier of a plain one-segment path type (`u16`, not `a::u16` or `u16<T>`).
std::optional<std::string_view> plain_name(const Item& item, const TypeNode& node) {
  if (node.kind != TypeNode::Kind::Path || node.qualified || node.leading_colon ||
      node.segments.size() != 1 ||
      node.segments[0].args_kind != syntax::PathSegment::ArgsKind::None) {
    return std::nullopt;
  }
  return item.tok(node.segments[0].ident).text;
}

Error at_type(const Item& item, TypeId ty, std::string message) {
  return Error{std::move(message), item.span_of(item.type(ty).tokens)};
}

}  // namespace

TypeShape shape_of(const TypeNode& node) {
  switch (node.kind) {
    case TypeNode::Kind::Path: return TypeShape::Path;
    case TypeNode::Kind::Reference: return TypeShape::Reference;
    case TypeNode::Kind::Slice: return TypeShape::Slice;
    case TypeNode::Kind::Array:
    case TypeNode::Kind::Tuple:
    case TypeNode::Kind::Paren:
    case TypeNode::Kind::Ptr:
    case TypeNode::Kind::FnPtr:
    case TypeNode::Kind::Never:
    case TypeNode::Kind::Infer:
    case TypeNode::Kind::TraitObject:
    case TypeNode::Kind::ImplTrait:
    case TypeNode::Kind::Macro: return TypeShape::Other;
  }
  return TypeShape::Other;
}

TypeId array_element(const Item& item, TypeId ty) {
  // Arrays nest without bound in what the parser accepted; walking them is a loop.
  while (item.type(ty).kind == TypeNode::Kind::Array) ty = item.type(ty).elem;
  return ty;
}

// The type inside `Option<..>`, or `kNoType`.
TypeId option_argument(const Item& item, const TypeNode& node) {
  if (node.kind != TypeNode::Kind::Path || node.segments.empty()) return syntax::kNoType;
  const syntax::PathSegment& segment = node.segments.back();
  if (!item.tok(segment.ident).is_ident("Option") || segment.args.size() != 1 ||
      segment.args[0].kind != syntax::GenericArg::Kind::Type) {
    return syntax::kNoType;
  }
  return segment.args[0].type;
}

bool has_variable_size(const Item& item, TypeId ty) {
  // Through arrays and options, which nest without bound in what the parser accepted.
  ty = array_element(item, ty);
  for (TypeId inner = option_argument(item, item.type(ty)); inner != syntax::kNoType;
       inner = option_argument(item, item.type(ty))) {
    ty = array_element(item, inner);
  }
  const TypeNode& node = item.type(ty);
  switch (shape_of(node)) {
    case TypeShape::Reference:
    case TypeShape::Slice: return true;
    case TypeShape::Path: break;
    case TypeShape::Other: return false;
  }
  if (node.segments.empty()) return false;
  const syntax::PathSegment& segment = node.segments.back();
  const std::string_view last = item.tok(segment.ident).text;
  const auto named = [last](const auto& names) {
    return std::find(names.begin(), names.end(), last) != names.end();
  };
  if (segment.args_kind == syntax::PathSegment::ArgsKind::Angle) return named(kContainerNames);
  return segment.args_kind == syntax::PathSegment::ArgsKind::None && named(kStringNames);
}

syntax::Result<void> pointer_sized_field(const Item& item, TypeId ty, std::string_view macro) {
  const TypeId elem = array_element(item, ty);
  const std::optional<std::string_view> name = plain_name(item, item.type(elem));
  if (!name || (*name != "usize" && *name != "isize")) return {};
  const std::string_view instead = *name == "usize" ? "`u32` or `u64`" : "`i32` or `i64`";
  return at_type(item, ty, fill(messages::kPointerSized, {macro, *name, instead}));
}

syntax::Result<void> wide_slice_element(const Item& item, TypeId field_ty, TypeId elem,
                                        std::string_view macro) {
  const std::optional<std::string_view> name = plain_name(item, item.type(elem));
  if (!name) return {};
  bool wide = false;
  for (std::string_view primitive : kWidePrimitives) wide = wide || *name == primitive;
  if (!wide) return {};
  return at_type(item, field_ty, fill(messages::kWideSlice, {macro, *name, *name, *name, *name}));
}

syntax::Result<void> borrowing_sized_field(const Item& item, TypeId ty, std::string_view macro) {
  const syntax::TokenRange tokens = item.type(ty).tokens;
  for (syntax::TokenIndex i = tokens.begin; i + 1 < tokens.end; ++i) {
    const syntax::Token& quote = item.tokens[i];
    if (!quote.is_punct('\'') || !item.tokens[i + 1].is_ident()) continue;
    if (item.tokens[i + 1].is_ident("static")) continue;
    return at_type(item, ty, fill(messages::kBorrowingSized, {macro}));
  }
  return {};
}

syntax::Result<void> companion_named_like_item(const Item& item, const syntax::Token& ule_name,
                                               std::string_view macro) {
  const std::string_view name = syntax::unraw(item.name_token().text);
  if (syntax::unraw(ule_name.text) != name) return {};
  return Error{fill(messages::kSameName, {macro, name}), syntax::Span::of(ule_name.span)};
}

syntax::Result<void> self_in_field_type(const Item& item, TypeId ty, std::string_view macro) {
  // The type's tokens include those of every group inside it, so one pass sees every depth.
  const syntax::TokenRange tokens = item.type(ty).tokens;
  for (syntax::TokenIndex i = tokens.begin; i < tokens.end; ++i) {
    if (!item.tokens[i].is_ident("Self")) continue;
    if (i > tokens.begin && item.tokens[i - 1].is_punct('\'')) continue;
    return Error{fill(messages::kSelfInFieldType, {macro, item.name_token().text}),
                 item.span_of(syntax::TokenRange{i, i + 1})};
  }
  return {};
}

syntax::Result<void> self_in_any_field(const Item& item, std::string_view macro) {
  for (const syntax::Field& field : item.fields.fields) {
    if (auto checked = self_in_field_type(item, field.ty, macro); !checked) return checked;
  }
  return {};
}

}  // namespace corvel::utils
