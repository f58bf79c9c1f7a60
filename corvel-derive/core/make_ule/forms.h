// forms.h — the struct and enum forms of #[make_ule], which the front dispatches to.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "syntax/item.h"
#include "syntax/token.h"
#include "utils/attrs.h"

namespace corvel::make_ule {

/// Appends to `out` the AsULE impl, the companion struct, its ULE impl and the ordering and
/// Hash impls the options ask for. A struct without fields gives only "#[make_ule] must be
/// applied to a non-empty struct" at the item.
void make_ule_struct_impl(const syntax::Token& name, const syntax::Token& ule_name,
                          const syntax::Item& item, const syntax::Fields& body,
                          const utils::CorvelAttrs& attrs, syntax::TokenStream& out);

/// Appends to `out` the one-byte companion of a `#[repr(u8)]` enum of dataless variants with
/// discriminants 0..=255, its ULE and AsULE impls and `new_from_u8`. A rejected enum gives
/// only the compile error of its first failing check (repr, empty, then each variant in
/// order).
void make_ule_enum_impl(const syntax::Token& name, const syntax::Token& ule_name,
                        const syntax::Item& item, const std::vector<syntax::Variant>& body,
                        const utils::CorvelAttrs& attrs, syntax::TokenStream& out);

/// The value of a discriminant expression that is exactly one integer literal (seen through
/// invisible groups; any radix, separators or suffix). Nothing for any other expression:
/// other literals, paths, parentheses, operators, a leading `-`, or a value above 64 bits.
std::optional<std::uint64_t> get_expr_int(const syntax::TokenStream& tokens,
                                          syntax::TokenRange expr);

/// Appends to `out` `#[expect(clippy::derive_hash_xor_eq)] impl ::core::hash::Hash for
/// {ule_name}` hashing the value's bytes; shared by both forms.
void append_hash_impl(syntax::TokenStream& out, const syntax::Token& ule_name);

}  // namespace corvel::make_ule
