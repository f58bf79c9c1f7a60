// encode.cc — EncodeAsVarULE: the sized fields' ULE bytes, then the unsized tail.
#include "make_varule/encode.h"

#include <cstddef>
#include <utility>

#include "syntax/quote.h"

namespace corvel::make_varule {

using syntax::Template;
using syntax::Token;
using syntax::TokenStream;
using utils::FieldInfo;

namespace {

// How the length of the tail is asked for: the infallible or the fallible way.
struct LengthCalls {
  std::string_view field_method;  // each field's encoder
  std::string_view tail_method;   // the multi-field layout's, over the fields' lengths
  bool unwrap;                    // each field's length is a `Result`, unwrapped with `?`
};
constexpr LengthCalls kLength = {"encode_var_ule_len", "compute_encoded_len_for", false};
constexpr LengthCalls kTryLength = {"try_encode_var_ule_len", "try_compute_encoded_len_for", true};

// `{len_0}, {len_1}, ...`: every unsized field's own encoded length (each with `?` when the
// calls are fallible).
TokenStream field_lengths(const UnsizedFields& unsized_fields, const LengthCalls& calls) {
  static const Template kUnwrap("#len?");
  const TokenStream nothing;
  std::vector<TokenStream> lengths;
  for (const UnsizedField& field : unsized_fields.fields()) {
    TokenStream length = field.encode_func(calls.field_method, nothing);
    lengths.push_back(calls.unwrap ? kUnwrap.expand({{"len", length}}) : std::move(length));
  }
  return syntax::join(lengths);
}

// Copies one sized field's ULE bytes to `dst[start..start + size]`.
TokenStream write_sized_field(const FieldInfo& field, const Token& start, const Token& size) {
  static const Template kWrite(R"(
    #[expect(clippy::indexing_slicing)]
    let out = &mut dst[#start..#start + #size];
    let unaligned = ::corvel::ule::AsULE::to_unaligned(self.#accessor);
    let unaligned_slice = &[unaligned];
    let src = <<#ty as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
    out.copy_from_slice(src);
  )");
  return kWrite.expand(
      {{"start", start}, {"size", size}, {"accessor", field.accessor}, {"ty", field.ty()}});
}

}  // namespace

std::pair<TokenStream, TokenStream> UnsizedField::encodeable_tokens() const {
  static const Template kSelfField("self.#accessor");
  const TokenStream value = kSelfField.expand({{"accessor", field.accessor}});
  return {kind.encodeable_ty(), kind.encodeable_value(value)};
}

TokenStream UnsizedField::encode_func(std::string_view method, const TokenStream& extra) const {
  static const Template kCall(
      "<#ety as ::corvel::ule::EncodeAsVarULE<#vty>>::#method(#enc, #extra)");
  const auto [ety, enc] = encodeable_tokens();
  const Token method_ident = syntax::make_ident(method);
  return kCall.expand({{"ety", ety},
                       {"vty", kind.varule_ty()},
                       {"method", method_ident},
                       {"enc", enc},
                       {"extra", extra}});
}

// The one field's own length, or the multi-field layout's over every field's.
TokenStream tail_length(const UnsizedFields& tail, const LengthCalls& calls) {
  static const Template kMultiLen(
      "::corvel::ule::MultiFieldsULE::<#n, #format>::#method([#lengths])");
  if (tail.fields().size() == 1) return tail.fields()[0].encode_func(calls.field_method, {});
  return kMultiLen.expand({{"n", tail.count_literal()},
                           {"format", tail.format()},
                           {"method", syntax::make_ident(calls.tail_method)},
                           {"lengths", field_lengths(tail, calls)}});
}

TokenStream UnsizedFields::encode_len() const { return tail_length(*this, kLength); }

TokenStream UnsizedFields::try_encode_len() const { return tail_length(*this, kTryLength); }

TokenStream UnsizedFields::encode_write(const TokenStream& out) const {
  if (fields_.size() == 1) return fields_[0].encode_func("encode_var_ule_write", out);
  static const Template kSetField("multi.set_field_at::<#vty, #ety>(#i, #enc);");
  // SAFETY: `multi` was laid out by `new_from_lengths_partially_initialized` from `lengths`,
  // the encoded length of each field in tail order, so field `{i}` has exactly the room that
  // `{ety}`'s encoder reports for it; each index below `{n}` is written once, with the same
  // value whose length was measured, which leaves the tail fully initialised.
  static const Template kMultiWrite(R"(
    let lengths = [#lengths];
    let mut multi = ::corvel::ule::MultiFieldsULE::<#n, #format>::new_from_lengths_partially_initialized(lengths, #out);
    unsafe {
        #set_fields
    }
  )");
  TokenStream set_fields;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const UnsizedField& field = fields_[i];
    const auto [ety, enc] = field.encodeable_tokens();
    kSetField.expand_into(set_fields, {{"vty", field.kind.varule_ty()},
                                       {"ety", ety},
                                       {"i", tail_position_literal(i)},
                                       {"enc", enc}});
  }
  return kMultiWrite.expand({{"lengths", field_lengths(*this, kLength)},
                             {"n", count_literal()},
                             {"format", format_},
                             {"out", out},
                             {"set_fields", set_fields}});
}

void append_encode_impl(TokenStream& out, const std::vector<FieldInfo>& sized_fields,
                        const UnsizedFields& unsized_fields, const Token& name,
                        const Token& ule_name, const std::optional<TokenStream>& lt_bound) {
  static const Template kSizeTerm("::core::mem::size_of::<<#ty as ::corvel::ule::AsULE>::ULE>() +");
  static const Template kOut("out");
  // SAFETY: `encode_var_ule_len` is the sum of the sized fields' ULE sizes and the tail's
  // encoded length (`try_encode_var_ule_len` the same sum over the unsized fields' fallible
  // lengths, each equal to the length or an error by their encoders' contract, so it returns
  // the error where the other panics), and `encode_var_ule_write` fills exactly that many
  // bytes: each sized
  // field's ULE bytes at the offsets the companion declares them (packed, in this order),
  // then the tail through the unsized fields' own encoders (or the multi-field layout the
  // companion's validator expects). So the written bytes are a valid companion, which is what
  // the trait promises. `encode_var_ule_as_slices` is never called by the other two methods.
  // Both impls reach the value's encoder by path, `<Name as EncodeAsVarULE<NameULE>>::...`, never
  // by method syntax: on a source struct that is `Copy`, `(**self).encode_var_ule_len()` would
  // pick a by-value method of that name from a user trait in scope over the trait's `&self`
  // one, and the length and bytes the containers trust would be that trait's.
  // The fallible length is bound before it is wrapped: without sized fields the sum is the
  // tail's length alone, and `Ok(tail?)` is what clippy's needless_question_mark rejects.
  static const Template kImpls(R"(
    unsafe impl #lt_bound ::corvel::ule::EncodeAsVarULE<#ule_name> for #name #lt_bound {
        fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
            ::core::unreachable!("other two methods implemented")
        }
        fn encode_var_ule_len(&self) -> usize {
            #sized_lengths #tail_len
        }
        fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
            ::core::debug_assert_eq!(<Self as ::corvel::ule::EncodeAsVarULE<#ule_name>>::encode_var_ule_len(self), dst.len());
            #sized_writes
            #[expect(clippy::indexing_slicing)]
            let out = &mut dst[#rest..];
            #tail_write
        }
        fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
            let len = #sized_lengths #tail_try_len?;
            ::core::result::Result::Ok(len)
        }
    }
    unsafe impl #lt_bound ::corvel::ule::EncodeAsVarULE<#ule_name> for &'_ #name #lt_bound {
        fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
            ::core::unreachable!("other two methods implemented")
        }
        fn encode_var_ule_len(&self) -> usize {
            <#name #lt_bound as ::corvel::ule::EncodeAsVarULE<#ule_name>>::encode_var_ule_len(*self)
        }
        fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
            <#name #lt_bound as ::corvel::ule::EncodeAsVarULE<#ule_name>>::encode_var_ule_write(*self, dst)
        }
        fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
            <#name #lt_bound as ::corvel::ule::EncodeAsVarULE<#ule_name>>::try_encode_var_ule_len(*self)
        }
    }
  )");
  TokenStream sized_lengths;
  for (const FieldInfo& field : sized_fields) {
    kSizeTerm.expand_into(sized_lengths, {{"ty", field.ty()}});
  }
  const auto [sized_writes, rest] =
      utils::generate_per_field_offsets(sized_fields, true, write_sized_field);
  const TokenStream no_bound;
  const TokenStream& bound = lt_bound ? *lt_bound : no_bound;
  kImpls.expand_into(out, {{"lt_bound", bound},
                           {"ule_name", ule_name},
                           {"name", name},
                           {"sized_lengths", sized_lengths},
                           {"tail_len", unsized_fields.encode_len()},
                           {"tail_try_len", unsized_fields.try_encode_len()},
                           {"sized_writes", sized_writes},
                           {"rest", rest},
                           {"tail_write", unsized_fields.encode_write(kOut.expand({}))}});
}

}  // namespace corvel::make_varule
