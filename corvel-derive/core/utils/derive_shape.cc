// derive_shape.cc — the checks both derives run before they emit anything.
#include "utils/derive_shape.h"

#include "utils/field_types.h"
#include "utils/message.h"
#include "utils/messages.h"
#include "utils/repr.h"

namespace corvel::utils {

syntax::Result<void> check_derive_shape(const syntax::Item& item, std::string_view derive) {
  if (!ReprInfo::compute(item, item.attrs).cpacked_or_transparent()) {
    return syntax::Error{fill(messages::kDeriveRepr, {derive}), item.span()};
  }
  // A where-clause alone is fine: with no parameters it can only restate concrete facts.
  if (!item.generics.params.empty()) {
    return syntax::Error{fill(messages::kDeriveGenerics, {derive}), item.generics_span()};
  }
  switch (item.kind) {
    case syntax::ItemKind::Struct: break;
    case syntax::ItemKind::Enum:
    case syntax::ItemKind::Union:
      return syntax::Error{fill(messages::kDeriveNotStruct, {derive}), item.span()};
  }
  if (item.fields.fields.empty()) {
    return syntax::Error{fill(messages::kDeriveEmpty, {derive}), item.span()};
  }
  return self_in_any_field(item, derive);
}

}  // namespace corvel::utils
