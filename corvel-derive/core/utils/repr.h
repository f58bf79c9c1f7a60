// repr.h — what an item's `repr` attributes say, and the `repr` of a generated struct.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "syntax/item.h"
#include "syntax/token.h"

namespace corvel::utils {

/// Parses an attribute's argument list as comma-separated non-keyword identifiers (optional
/// trailing comma, possibly empty). Nothing when the attribute has no parenthesised list or
/// the list has any other shape. Returns token indexes into `item.tokens`.
std::optional<std::vector<syntax::TokenIndex>> ident_list_attribute(const syntax::Item& item,
                                                                    const syntax::Attribute& attr);

/// Which `repr` arguments an item carries.
struct ReprInfo {
  bool repr_c = false;
  bool repr_transparent = false;
  bool repr_u8 = false;
  bool repr_packed = false;

  /// Flags accumulated over every `#[repr(...)]` of `attrs` whose list parses as identifiers;
  /// an unparsable list (`repr(C, align(8))`) contributes nothing.
  static ReprInfo compute(const syntax::Item& item, const std::vector<syntax::Attribute>& attrs);
  /// (C and packed) or transparent.
  bool cpacked_or_transparent() const { return (repr_c && repr_packed) || repr_transparent; }
};

/// `transparent` for exactly one field, else `C, packed`.
syntax::TokenStream repr_for(const syntax::Fields& body);
/// `;` for a tuple body, nothing otherwise.
syntax::TokenStream semi_for(const syntax::Fields& body);
}  // namespace corvel::utils
