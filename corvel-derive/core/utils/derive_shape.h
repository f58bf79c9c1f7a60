// derive_shape.h — the checks both derives run before they emit anything.
#pragma once

#include <string_view>

#include "syntax/error.h"
#include "syntax/item.h"

namespace corvel::utils {

/// A derive's messages for the shape checks, which are the same for both derives.
struct DeriveShapeMessages {
  std::string_view repr;
  std::string_view generics;
  std::string_view not_struct;
  std::string_view empty;
};

/// The first failing shape check of a derive's item, in this order: a `repr(C, packed)` or
/// `repr(transparent)` (at the item), no generic parameters (at the parameter list; a
/// where-clause alone is fine), a struct (at the item), at least one field (at the item).
syntax::Result<void> check_derive_shape(const syntax::Item& item,
                                        const DeriveShapeMessages& messages);

}  // namespace corvel::utils
