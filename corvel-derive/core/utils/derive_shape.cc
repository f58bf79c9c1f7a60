// derive_shape.cc — the checks both derives run before they emit anything.
#include "utils/derive_shape.h"

#include <string>

#include "utils/repr.h"

namespace corvel::utils {

syntax::Result<void> check_derive_shape(const syntax::Item& item,
                                        const DeriveShapeMessages& messages) {
  auto at = [](std::string_view message, syntax::Span span) {
    return syntax::Error{std::string(message), span};
  };
  if (!ReprInfo::compute(item, item.attrs).cpacked_or_transparent()) {
    return at(messages.repr, item.span());
  }
  // A where-clause alone is fine: with no parameters it can only restate concrete facts.
  if (!item.generics.params.empty()) return at(messages.generics, item.generics_span());
  switch (item.kind) {
    case syntax::ItemKind::Struct: break;
    case syntax::ItemKind::Enum:
    case syntax::ItemKind::Union: return at(messages.not_struct, item.span());
  }
  if (item.fields.fields.empty()) return at(messages.empty, item.span());
  return {};
}

}  // namespace corvel::utils
