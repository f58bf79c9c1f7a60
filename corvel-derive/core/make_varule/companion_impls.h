// companion_impls.h — the trait impls make_varule writes for the companion type.
#pragma once

#include "syntax/token.h"
#include "utils/attrs.h"

namespace corvel::make_varule {

/// Each impl group as one stream, empty when its option switches it off.
struct CompanionImpls {
  syntax::TokenStream ord;          // PartialOrd + Ord, unless skip_ord
  syntax::TokenStream eq;           // PartialEq + Eq, always
  syntax::TokenStream map_kv;       // CorvelMapKV, unless skip_map_kv
  syntax::TokenStream serialize;    // only with derive_serialize
  syntax::TokenStream deserialize;  // both Deserialize impls, only with derive_deserialize
  syntax::TokenStream debug;        // only with derive_debug
  syntax::TokenStream to_owned;     // unless skip_to_owned
  syntax::TokenStream hash;         // only with derive_hash
};

/// The companion impls for `ule_name`, converting to the source type where they need it;
/// `source` names that type in a path (`Name`, or `Name<'_>` for a struct with a lifetime).
/// Never fails.
CompanionImpls make_companion_impls(const syntax::TokenStream& source,
                                    const syntax::Token& ule_name, const utils::CorvelAttrs& attrs);

}  // namespace corvel::make_varule
