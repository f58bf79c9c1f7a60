// varule.cc — #[derive(VarULE)]: checks the struct's shape, then writes its unsafe VarULE impl.
#include "varule/varule.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/error.h"
#include "syntax/quote.h"
#include "ule/ule.h"
#include "utils/derive_shape.h"
#include "utils/fields.h"
#include "varule/messages.h"

namespace corvel::varule {

using syntax::Item;
using syntax::Template;
using syntax::Token;
using syntax::TokenStream;
using utils::FieldInfo;

namespace {

/// ` + ::core::mem::size_of::<ty_i>()` for every sized field, in order.
TokenStream sum_of_sizes(const std::vector<FieldInfo>& sized) {
  static const Template kTerm("+ ::core::mem::size_of::< #ty>()");
  TokenStream sizes;
  for (const FieldInfo& info : sized) kTerm.expand_into(sizes, {{"ty", info.ty()}});
  return sizes;
}

/// `__IMPL_VarULE_FOR_{name}_ULE_SIZE`, at the call site.
Token ule_size_ident(const Item& item) {
  // A raw name (`r#Foo`) must not carry its `r#` into the middle of another identifier.
  std::string text = "__IMPL_VarULE_FOR_";
  text += syntax::unraw(item.name_token().text);
  text += "_ULE_SIZE";
  return syntax::make_ident(syntax::intern(std::move(text)));
}

}  // namespace

TokenStream derive_impl(const Item& item, const std::optional<TokenStream>& custom_validator) {
  TokenStream out;
  append_derive_impl(out, item, custom_validator);
  return out;
}

void append_derive_impl(TokenStream& out, const Item& item,
                        const std::optional<TokenStream>& custom_validator) {
  if (auto shape = utils::check_derive_shape(item, "derive(VarULE)"); !shape) {
    syntax::append_compile_error(out, shape.error());
    return;
  }
  const std::vector<syntax::Field>& all_fields = item.fields.fields;

  const std::vector<FieldInfo> sized =
      FieldInfo::make_list(item, all_fields, all_fields.size() - 1);
  const FieldInfo last =
      FieldInfo::new_for_field(item, all_fields.back(), static_cast<std::uint32_t>(sized.size()));
  // With no sized field this is `const ZERO: usize = 0;` and `ZERO`: the tail starts at 0.
  const Token ule_size = ule_size_ident(item);
  const auto [prefix_validators, end_offset, sized_at] = ule::generate_ule_validators(sized);
  const TokenStream sizes = sum_of_sizes(sized);

  static const Template kDefaultLastCheck(
      "< #last_ty as ::corvel::ule::VarULE>::validate_bytes(last_field_bytes)?;");
  const TokenStream last_check =
      custom_validator ? *custom_validator : kDefaultLastCheck.expand({{"last_ty", last.ty()}});

  // SAFETY: the repr check means the struct is `repr(C, packed)` (alignment 1, no padding) or
  // `repr(transparent)`, so its bytes are the sized fields' bytes back to back followed by the
  // unsized last field's bytes. `validate_bytes` refuses a slice shorter than the sized prefix,
  // checks every sized field with its own `ULE::validate_bytes` and the rest with the last
  // field's `VarULE::validate_bytes` (or the caller's statements that stand in for it).
  // What rustc builds can differ from what this derive read (an attribute macro after the
  // derive may add, swap or retype a field, or trade `packed` for `align(2)` keeping every
  // offset; a constant in an array length may name one of our local constants; a type macro may
  // expand differently at each mention), so one `const` block, emitted where the validator's
  // constants are in scope, makes the build fail unless the struct rustc laid out is the one
  // read. `this` and `probe` point at `buffer` with the metadata of an empty tail (a slice-like
  // tail; the cast does not compile for any other), and every `__field_at` (see
  // `ule::field_at`) only takes an address inside `buffer` and measures it from `start`.
  // First the alignment is 1: `Probe` puts one byte before the struct, so the struct's offset
  // in it is its alignment (it lies inside `buffer` for alignments up to 2, and a larger one
  // fails the evaluation). Then every sized field starts where the validator reads it, as its
  // type, and last the tail starts at `ule_size`, as its type, where the validator's own
  // offsets end too. (For the multi-field tail of `make_varule` the caller's statements also
  // tie each field they check to the accessor that reads it.)
  // `from_bytes_unchecked` is only called on bytes that passed `validate_bytes`: the prefix is
  // then `ule_size` bytes long, the tail is a valid last field, and the last field is a
  // slice-like unsized type whose pointer metadata is its element count. A reference to the
  // struct carries that same count, so rebuilding it from the start of `bytes` and the tail's
  // metadata covers exactly `bytes`. Its body is one `unsafe` block so that it reads the same
  // in every edition (2024 wants one inside an `unsafe fn`).
  static const Template kImpl(R"(
    const #ule_size: usize = 0 #sizes;
    unsafe impl ::corvel::ule::VarULE for #name {
        #[inline]
        fn validate_bytes(bytes_one: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
            ::core::debug_assert_eq!(#end_offset, #ule_size);
            let ::core::option::Option::Some(last_field_bytes) = bytes_one.get(#end_offset..) else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };
            #prefix_validators
            #last_check
            const _: () = {
                #[repr(C)]
                #[allow(dead_code)]
                struct Probe {
                    byte: u8,
                    value: #name,
                }
                let buffer = [0u8; #ule_size + 2];
                let start = buffer.as_ptr();
                let probe = ::core::ptr::slice_from_raw_parts(start, 0) as *const Probe;
                let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const #name;
                ::corvel::ule::__check(
                    unsafe { ::corvel::ule::__field_at::< #name, _>(start, ::core::ptr::addr_of!((*probe).value), 1) },
                    #align_message
                );
                #sized_check
                ::corvel::ule::__check(#last_at && #end_offset == #ule_size, #layout_message);
            };
            ::core::result::Result::Ok(())
        }
        #[inline]
        unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
            unsafe {
                let unsized_bytes = bytes.get_unchecked(#ule_size..);
                let unsized_ref = < #last_ty as ::corvel::ule::VarULE>::from_bytes_unchecked(unsized_bytes);
                let (_ptr, metadata) = ::core::mem::transmute::<& #last_ty, (usize, usize)>(unsized_ref);
                let entire_struct_as_slice: *const [u8] =
                    ::core::ptr::slice_from_raw_parts(bytes.as_ptr(), metadata);
                &*(entire_struct_as_slice as *const Self)
            }
        }
    }
  )");
  static const Template kSizedCheck("::corvel::ule::__check(#sized_at, #offset_message);");
  const Token offset_message = syntax::make_string_literal(messages::kOffsetMismatch);
  const TokenStream sized_check =
      sized.empty()
          ? TokenStream()
          : kSizedCheck.expand({{"sized_at", sized_at}, {"offset_message", offset_message}});
  const TokenStream last_at = ule::field_at(last, ule_size);
  const Token layout_message = syntax::make_string_literal(messages::kLayoutMismatch);
  const Token align_message = syntax::make_string_literal(messages::kAlignment);
  kImpl.expand_into(out, {{"ule_size", ule_size},
                          {"sizes", sizes},
                          {"name", item.name_token()},
                          {"end_offset", end_offset},
                          {"prefix_validators", prefix_validators},
                          {"last_check", last_check},
                          {"last_ty", last.ty()},
                          {"sized_check", sized_check},
                          {"last_at", last_at},
                          {"layout_message", layout_message},
                          {"align_message", align_message}});
}

}  // namespace corvel::varule
