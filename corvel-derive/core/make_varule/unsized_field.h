// unsized_field.h — the unsized tail of a make_varule struct: field kinds and tail fragments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/error.h"
#include "syntax/item.h"
#include "syntax/quote.h"
#include "syntax/token.h"
#include "utils/fields.h"

namespace corvel::make_varule {

/// A type expression of the parsed item, by reference (the item must outlive it).
struct TypeRef {
  const syntax::Item* item = nullptr;
  syntax::TypeId id = syntax::kNoType;

  const syntax::TypeNode& node() const { return item->type(id); }
  /// The type's tokens as written.
  syntax::Fragment tokens() const { return syntax::Fragment(item->tokens, node().tokens); }
};

/// The plain unsized shape behind an owning or borrowing field: `[T]` or `str`.
struct OwnULETy {
  enum class Kind : std::uint8_t { Slice, Str };
  Kind kind = Kind::Str;
  TypeRef elem;  // Slice only

  /// `str` for the bare path `str`, `Slice(E)` for `[E]`. Any other type gives the message
  /// "Cannot automatically detect corresponding VarULE type for non-str path type inside a
  /// {context}" (other paths) or "... for non-slice/path type inside a {context}".
  static syntax::Result<OwnULETy> create(TypeRef ty, std::string_view context);
  /// `str` or `[{T}]`.
  syntax::TokenStream varule_ty() const;
};

/// How one unsized field is stored, encoded and rebuilt.
struct UnsizedFieldKind {
  enum class Tag : std::uint8_t {
    Cow,           // Cow<'l, X>
    VarCorvelCow,  // VarCorvelCow<'l, X>
    Corvel,        // Corvel<'l, T>
    VarCorvel,     // VarCorvel<'l, T>
    Custom,        // any path with #[corvel::varule(N)]
    Growable,      // String, Vec<T>
    Boxed,         // Box<X>
    Ref,           // &'l X
  };
  Tag tag = Tag::Ref;
  OwnULETy own;                 // Cow, VarCorvelCow, Growable, Boxed, Ref
  TypeRef ty;                   // Corvel, VarCorvel: the element; Custom: the field's path
  syntax::Token override_name;  // Custom: the VarULE type named by #[corvel::varule(N)]
  // Set for `Option<X>` of a recognised form `X` (one level: not an option itself), which the
  // members above describe: the field's whole type as written. The field is stored as
  // `::corvel::ule::OptionVarULE<{X's VarULE type}>` and encoded from the option itself.
  std::optional<TypeRef> option;

  /// Classifies a field type; `override_name` is the field's #[corvel::varule(N)] name.
  /// A type that is not a recognised unsized form gives the message saying what is accepted
  /// (a value, not an error: the driver treats such fields as sized). `Option<X>` is one when
  /// `X` is; otherwise it gives the message of any other unrecognised name.
  static syntax::Result<UnsizedFieldKind> create(TypeRef ty,
                                                 const std::optional<syntax::Token>& override_name);

  /// The VarULE type that stores the field.
  syntax::TokenStream varule_ty() const;
  /// The type the field is encoded from.
  syntax::TokenStream encodeable_ty() const;
  /// The reference expression handed to the encoder for the value `value`.
  syntax::TokenStream encodeable_value(const syntax::TokenStream& value) const;
  /// True when the field can be rebuilt by borrowing from the companion (not Growable/Boxed,
  /// nor an option of them).
  bool has_tv() const;
};

/// One classified field of the struct.
struct UnsizedField {
  UnsizedFieldKind kind;
  utils::FieldInfo field;

  /// Classifies `field` (at struct position `index`); the classification's message otherwise.
  static syntax::Result<UnsizedField> create(const syntax::Item& item, const syntax::Field& field,
                                             std::uint32_t index,
                                             const std::optional<syntax::Token>& override_name);

  /// The encoder's type and the reference expression over `self.{accessor}`.
  std::pair<syntax::TokenStream, syntax::TokenStream> encodeable_tokens() const;
  /// `<{ety} as ::corvel::ule::EncodeAsVarULE<{vty}>>::{method}({enc}, {extra})`; the comma
  /// after `{enc}` is written even when `extra` is empty.
  syntax::TokenStream encode_func(std::string_view method, const syntax::TokenStream& extra) const;
};

/// The whole unsized tail: one field stored as itself, or several in a MultiFieldsULE.
class UnsizedFields {
 public:
  /// The tail of `fields` (declaration order) with the index format `format`, by default
  /// `::corvel::vecs::Index16`. An empty list gives "Must have at least one unsized field";
  /// the driver never passes one.
  static syntax::Result<UnsizedFields> create(std::vector<UnsizedField> fields,
                                              std::optional<syntax::TokenStream> format);

  const std::vector<UnsizedField>& fields() const { return fields_; }
  const syntax::TokenStream& format() const { return format_; }

  /// The tail field's type: the field's VarULE type, or `::corvel::ule::MultiFieldsULE::<..>`.
  syntax::TokenStream varule_ty() const;
  /// The tail field's visibility: the field's own with one field, none with several.
  syntax::TokenStream varule_vis() const;
  /// The tail field's `name:` prefix (`unsized_fields:` with several named fields).
  syntax::TokenStream varule_setter() const;
  /// What follows `.` to reach the tail field of the companion.
  syntax::TokenStream varule_accessor() const;
  /// With several fields, the statements that validate `last_field_bytes` as the multi-field
  /// tail; nothing with one field.
  std::optional<syntax::TokenStream> varule_validator() const;
  /// With several fields, one accessor method per field; nothing with one field.
  std::optional<syntax::TokenStream> maybe_multi_getters() const;
  /// True when every field can be rebuilt by borrowing.
  bool has_tv() const;

  /// The encoded length of the tail, as an expression over `self`.
  syntax::TokenStream encode_len() const;
  /// The same as a `Result<usize, corvel::vecs::CapacityError>` expression: an error where
  /// `encode_len` panics (a tail or a field whose index format cannot hold the values).
  syntax::TokenStream try_encode_len() const;
  /// Writes the tail into the byte slice named by `out`.
  syntax::TokenStream encode_write(const syntax::TokenStream& out) const;
  /// Appends one `Tavlin` initialiser per unsized field to `inits`, reading from `other`.
  void push_tv_setters(const syntax::TokenStream& lifetime,
                       std::vector<syntax::TokenStream>& inits) const;

  /// `{n}usize` at the call site.
  syntax::Token count_literal() const;
  /// `::corvel::ule::MultiFieldsULE::<{n}usize, {format}>`.
  syntax::TokenStream multi_fields_ty() const;

 private:
  UnsizedFields(std::vector<UnsizedField> fields, syntax::TokenStream format)
      : fields_(std::move(fields)), format_(std::move(format)) {}

  bool single() const { return fields_.size() == 1; }

  std::vector<UnsizedField> fields_;
  syntax::TokenStream format_;
};

/// `{i}usize` at the call site: a position within the tail.
syntax::Token tail_position_literal(std::size_t i);

}  // namespace corvel::make_varule
