// derive_shape.h — the checks both derives run before they emit anything.
#pragma once

#include <string_view>

#include "syntax/error.h"
#include "syntax/item.h"

namespace corvel::utils {

/// The first failing check of a derive's item, in this order: a `repr(C, packed)` or
/// `repr(transparent)` (at the item), no generic parameters (at the parameter list; a
/// where-clause alone is fine), a struct (at the item), at least one field (at the item), no
/// `Self` in a field type (at it). `derive` names the derive in the messages ("derive(ULE)").
syntax::Result<void> check_derive_shape(const syntax::Item& item, std::string_view derive);

}  // namespace corvel::utils
