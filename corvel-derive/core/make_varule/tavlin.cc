// tavlin.cc — Tavlin and From: a borrowing struct value rebuilt from its unsized companion.
#include "make_varule/tavlin.h"

#include <string>

#include "make_varule/messages.h"
#include "syntax/error.h"
#include "syntax/quote.h"

namespace corvel::make_varule {

using syntax::Template;
using syntax::Token;
using syntax::TokenStream;
using utils::FieldInfo;

void UnsizedFields::push_tv_setters(const TokenStream& lifetime,
                                    std::vector<TokenStream>& inits) const {
  static const Template kDirect(R"(
    #setter <#field_ty as ::corvel::__corvel_internal_reexport::Tavlin<#lt, #vty>>::tavlin_borrow(&other.#accessor)
  )");
  static const Template kThroughGetter(R"(
    #setter <#field_ty as ::corvel::__corvel_internal_reexport::Tavlin<#lt, #vty>>::tavlin_borrow(&other.#getter())
  )");
  for (const UnsizedField& field : fields_) {
    const FieldInfo& info = field.field;
    // With one field the companion's tail field is that field itself; with several it is
    // reached through the accessor methods the companion gets.
    const TokenStream setter = info.setter();
    const TokenStream vty = field.kind.varule_ty();
    if (single()) {
      inits.push_back(kDirect.expand({{"setter", setter},
                                      {"field_ty", info.ty()},
                                      {"lt", lifetime},
                                      {"vty", vty},
                                      {"accessor", info.accessor}}));
    } else {
      inits.push_back(kThroughGetter.expand({{"setter", setter},
                                             {"field_ty", info.ty()},
                                             {"lt", lifetime},
                                             {"vty", vty},
                                             {"getter", info.getter()}}));
    }
  }
}

TokenStream make_tv_and_from_impl(const std::vector<FieldInfo>& sized_fields,
                                  const UnsizedFields& unsized_fields,
                                  const syntax::Fields& struct_fields, const Token& name,
                                  const Token& ule_name, const std::optional<TokenStream>& lifetime,
                                  syntax::Span item_span, bool skip_from) {
  if (!unsized_fields.has_tv()) return TokenStream();
  if (!lifetime) {
    return syntax::compile_error_at(messages::kNoLifetime, item_span);
  }
  static const Template kSizedInit(
      "#setter <#field_ty as ::corvel::ule::AsULE>::from_unaligned(other.#accessor)");
  static const Template kTavlin(R"(
    impl<#lt> ::corvel::__corvel_internal_reexport::Tavlin<#lt, #ule_name> for #name<#lt> {
        fn tavlin_borrow(other: &#lt #ule_name) -> Self {
            Self #inits
        }
    }
  )");
  static const Template kFrom(R"(
    impl<#lt> ::core::convert::From<&#lt #ule_name> for #name<#lt> {
        fn from(other: &#lt #ule_name) -> Self {
            <Self as ::corvel::__corvel_internal_reexport::Tavlin<#lt, #ule_name>>::tavlin_borrow(other)
        }
    }
  )");
  std::vector<TokenStream> inits;
  inits.reserve(sized_fields.size() + unsized_fields.fields().size());
  for (const FieldInfo& field : sized_fields) {
    inits.push_back(kSizedInit.expand(
        {{"setter", field.setter()}, {"field_ty", field.ty()}, {"accessor", field.accessor}}));
  }
  unsized_fields.push_tv_setters(*lifetime, inits);
  const TokenStream wrapped = utils::wrap_field_inits(inits, struct_fields);
  TokenStream out = kTavlin.expand(
      {{"lt", *lifetime}, {"ule_name", ule_name}, {"name", name}, {"inits", wrapped}});
  if (!skip_from) {
    kFrom.expand_into(out, {{"lt", *lifetime}, {"ule_name", ule_name}, {"name", name}});
  }
  return out;
}

}  // namespace corvel::make_varule
