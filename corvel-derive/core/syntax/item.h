// item.h — the model of a parsed struct/enum/union definition; every node keeps its tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "syntax/handles.h"
#include "syntax/token.h"

namespace corvel::syntax {

/// An outer attribute `#[path args]`.
struct Attribute {
  enum class ArgsKind : std::uint8_t { None, Delimited, NameValue };

  TokenRange tokens;  // `#` through the closing `]`
  TokenRange path;    // the path tokens inside the brackets
  bool leading_colon = false;
  std::vector<TokenIndex> segments;  // each path segment's identifier
  ArgsKind args_kind = ArgsKind::None;
  TokenIndex args_group;  // Delimited: the argument group's Open token
  TokenRange args;        // Delimited: the tokens inside the group; NameValue: the tokens after `=`
};

/// `pub`, `pub(crate)`, `pub(super)`, `pub(self)`, `pub(in path)`; empty when inherited.
struct Visibility {
  TokenRange tokens;
};

/// One argument of an angle-bracketed generic argument list.
struct GenericArg {
  enum class Kind : std::uint8_t {
    Lifetime,    // 'a
    Type,        // T
    Const,       // a literal, a block, or `-literal`
    AssocType,   // Name = Type  (also Name<..> = Type)
    AssocConst,  // Name = const expression
    Constraint,  // Name: Bounds
  };
  Kind kind = Kind::Type;
  TokenRange tokens;
  TypeId type = kNoType;  // Type and AssocType
};

/// One segment of a path: an identifier and optional arguments.
struct PathSegment {
  enum class ArgsKind : std::uint8_t { None, Angle, Paren };
  TokenIndex ident;
  ArgsKind args_kind = ArgsKind::None;
  TokenRange args_tokens;        // `<...>` or `(...) -> R`, delimiters included
  std::vector<GenericArg> args;  // Angle only
  std::vector<TypeId> inputs;    // Paren only
  TypeId output = kNoType;       // Paren only, when `-> R` is present
};

/// A type expression.
struct TypeNode {
  enum class Kind : std::uint8_t {
    Path,         // a::b<C>, <T as Tr>::X (qualified)
    Reference,    // &'a mut T
    Slice,        // [T]
    Array,        // [T; N]
    Tuple,        // (A, B), ()
    Paren,        // (T)
    Ptr,          // *const T, *mut T
    FnPtr,        // for<'a> unsafe extern "C" fn(A) -> B
    Never,        // !
    Infer,        // _
    TraitObject,  // dyn A + B, or bare bounds
    ImplTrait,    // impl A + B
    Macro,        // path!(...)
  };
  Kind kind = Kind::Path;
  // All tokens of the type. For a type seen through an invisible group, the group's
  // delimiters are included.
  TokenRange tokens;

  // Path
  bool qualified = false;  // <QSelf as Trait>::...
  TypeId qself = kNoType;
  bool leading_colon = false;
  std::vector<PathSegment> segments;

  // Reference
  std::optional<TokenRange> lifetime;  // `'a` (two tokens)
  bool is_mut = false;

  // Reference, Slice, Array, Paren, Ptr: the element type
  TypeId elem = kNoType;
  // Array: the length expression
  TokenRange len;
  // Tuple: element types
  std::vector<TypeId> elems;
};

/// One generic parameter.
struct GenericParam {
  enum class Kind : std::uint8_t { Lifetime, Type, Const };
  Kind kind = Kind::Type;
  std::vector<Attribute> attrs;
  TokenRange tokens;       // the whole parameter, attributes included
  TokenRange name;         // `'a` (two tokens) or `T` or `N`
  bool has_colon = false;  // `'a:` / `T:` written (bounds may still be empty)
  TokenRange bounds;       // tokens after the colon, before any default
};

/// Generic parameters and where-clause.
struct Generics {
  std::optional<TokenRange> list;  // `<` through `>`, when written
  std::vector<GenericParam> params;
  std::optional<TokenRange> where_clause;  // `where` through the last predicate

  bool has_lifetime() const;
  bool has_type_or_const() const;
};

/// One field of a struct, union or variant.
struct Field {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<TokenIndex> name;  // absent for tuple fields
  TypeId ty = kNoType;
  TokenRange tokens;  // attributes through the end of the type
};

/// A field list: `{ a: A }`, `(A, B)` or nothing.
struct Fields {
  enum class Kind : std::uint8_t { Named, Unnamed, Unit };
  Kind kind = Kind::Unit;
  std::vector<Field> fields;
  TokenIndex group;  // Open token of the field group (Named/Unnamed)
};

/// One enum variant.
struct Variant {
  std::vector<Attribute> attrs;
  TokenIndex name;
  Fields fields;
  std::optional<TokenRange> discriminant;  // the expression after `=`
  TokenRange tokens;                       // attributes through the discriminant
};

enum class ItemKind : std::uint8_t { Struct, Enum, Union };

/// A parsed struct, enum or union. Owns its tokens; all indexes point into `tokens`.
struct Item {
  TokenStream tokens;
  std::vector<Attribute> attrs;
  Visibility vis;
  ItemKind kind = ItemKind::Struct;
  TokenIndex keyword;  // `struct`, `enum` or `union`
  TokenIndex name;     // the identifier
  Generics generics;
  Fields fields;                  // Struct and Union
  std::vector<Variant> variants;  // Enum
  TokenIndex variants_group;      // Open token of the variant group
  std::vector<TypeNode> types;    // every type node of the item, addressed by TypeId

  /// Ranges left out when the item is printed back (removed attributes).
  std::vector<TokenRange> removed;

  /// The token behind one of this item's token indexes.
  const Token& tok(TokenIndex i) const { return tokens[i]; }
  const Token& name_token() const { return tok(name); }
  /// The type node behind one of this item's type ids (never `kNoType`).
  const TypeNode& type(TypeId id) const { return types[id.value]; }
  Span span() const { return tokens.span_of(tokens.all()); }
  Span span_of(TokenRange r) const { return tokens.span_of(r); }
  /// Span of the generic parameter list, or of the name when there is none.
  Span generics_span() const;

  /// Marks `range` as removed from the printed item.
  void remove(TokenRange range) { removed.push_back(range); }
  /// The item's tokens without the removed ranges.
  TokenStream print() const;
};

}  // namespace corvel::syntax
