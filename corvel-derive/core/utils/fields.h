// fields.h — fields as the generators see them, and the per-field size/offset constant chain.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/item.h"
#include "syntax/quote.h"
#include "syntax/token.h"

namespace corvel::utils {

/// `{ a, b }` for named fields, `( a, b )` for unnamed ones (no trailing comma).
syntax::TokenStream wrap_field_inits(const std::vector<syntax::TokenStream>& inits,
                                     const syntax::Fields& body);
/// `name_number` with the given span, e.g. ("OFFSET", 3) gives `OFFSET_3`.
syntax::Token suffixed_ident(std::string_view name, std::uint64_t number, syntax::SpanId span);

/// One field as the generators see it. Borrows the item; lives no longer than it.
struct FieldInfo {
  const syntax::Item* item = nullptr;
  const syntax::Field* field = nullptr;
  std::uint32_t index = 0;
  /// What follows `.` in an access: the name (own span), or the unsuffixed index literal.
  syntax::TokenStream accessor;

  static FieldInfo new_for_field(const syntax::Item& item, const syntax::Field& field,
                                 std::uint32_t index);
  /// All fields of `fields`, numbered from 0.
  static std::vector<FieldInfo> make_list(const syntax::Item& item,
                                          const std::vector<syntax::Field>& fields);
  /// The first `count` fields, numbered from 0.
  static std::vector<FieldInfo> make_list(const syntax::Item& item,
                                          const std::vector<syntax::Field>& fields,
                                          std::size_t count);

  /// The field's name, or `field_{index}` spanned at the whole field.
  syntax::TokenStream getter() const;
  /// `name :` for a named field, nothing for an unnamed one.
  syntax::TokenStream setter() const;
  /// "the unsized `{name}` field" or "tuple struct field #{index}".
  std::string getter_doc_name() const;

  /// The field's type expression as written.
  syntax::Fragment ty() const;
  /// The field's visibility as written (possibly empty).
  syntax::Fragment vis() const;
  /// Span of the whole field.
  syntax::Span span() const;
};

/// `emit_for_field(field, start offset identifier, size constant identifier)`: a function, or
/// a reference to the caller's callable that is valid for the call it is passed to. Not a
/// `std::function`, which would be instantiated, with its manager, for each lambda.
class EmitForField {
 public:
  using Function = syntax::TokenStream(const FieldInfo& info, const syntax::Token& start,
                                       const syntax::Token& size);

  EmitForField(Function* function)  // NOLINT(google-explicit-constructor)
      : function_(function) {}
  template <class F>
  EmitForField(const F& callable)  // NOLINT(google-explicit-constructor)
      : callable_(&callable), call_(&call<F>) {}

  syntax::TokenStream operator()(const FieldInfo& info, const syntax::Token& start,
                                 const syntax::Token& size) const {
    return call_ != nullptr ? call_(callable_, info, start, size) : function_(info, start, size);
  }

 private:
  template <class F>
  static syntax::TokenStream call(const void* callable, const FieldInfo& info,
                                  const syntax::Token& start, const syntax::Token& size) {
    return (*static_cast<const F*>(callable))(info, start, size);
  }

  Function* function_ = nullptr;
  const void* callable_ = nullptr;
  syntax::TokenStream (*call_)(const void*, const FieldInfo&, const syntax::Token&,
                               const syntax::Token&) = nullptr;
};

/// The chain `const ZERO: usize = 0; ; const SIZE_i: usize = ::core::mem::size_of::<ty>();
/// const OFFSET_i: usize = prev + SIZE_i; {emit} ; ...` and the identifier of the total
/// (`ZERO` for no field). With `through_as_ule`, `ty` is `<ty as ::corvel::ule::AsULE>::ULE`.
std::pair<syntax::TokenStream, syntax::Token> generate_per_field_offsets(
    const std::vector<FieldInfo>& fields, bool through_as_ule, EmitForField emit_for_field);

}  // namespace corvel::utils
