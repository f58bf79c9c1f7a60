// ule.cc — #[derive(ULE)]: checks the struct's shape, then writes its unsafe ULE impl.
#include "ule/ule.h"

#include <string_view>

#include "syntax/error.h"
#include "syntax/quote.h"
#include "ule/messages.h"
#include "utils/derive_shape.h"

namespace corvel::ule {

using syntax::Item;
using syntax::Template;
using syntax::Token;
using syntax::TokenStream;
using utils::FieldInfo;

// SAFETY: this is what ties the validator to the struct rustc lays out, field by field. The
// validator reads each field at the sum of the sizes of the fields before it, in the order this
// derive read them, and names every field's type again, inside a function body that declares
// `ZERO`, `SIZE`, `SIZE_n` and `OFFSET_n`. What rustc builds can differ: an attribute macro
// after the derive that swaps two fields keeps both, so the sizes add up and the validator would
// check each field's bytes as the other's type; and a name in a field's type (an array length,
// a const argument, the input of an associated type) can resolve to one of our constants there
// and to the user's item in the struct. One call per field settles both. It takes the field's
// address in the struct rustc built and only compiles when that pointer's type is the type the
// validator names, in the same scope as the validator's own mentions: `__FieldTypeIs<V>` is
// implemented for `V` alone. Evaluated at build time, it is true only when the field lies
// `offset` bytes after `start`. The enclosing block makes `start` point at a buffer of zeros
// and `this` at the same address (with the metadata of an empty tail for an unsized struct),
// asserts the calls and leaves nothing at run time: the `unsafe` blocks only take the field's
// address, with `addr_of!`, making no reference to a packed field, and measure it with
// `offset_from` from `start`, both pointers into the buffer (const evaluation refuses the build
// if a field lies outside it). Measuring this way adds no error of its own to a struct whose
// field types do not compile (`offset_of!` would, spanned inside `core`), and `__field_at`
// takes no type parameter for the struct, which would repeat the error of a struct that is not
// well-formed at every field. Each call carries its field's span, so a type mismatch is
// reported at the field. The function is named by its absolute path, `::corvel::ule::__field_at`,
// as every path of the generated code is: a `corvel` in the user's scope (a module that
// re-exports the runtime with one item swapped) could otherwise swap in a check that always
// passes. `start` and `this` keep the call site, as where they are declared: a
// local variable is found only through identifiers of the same hygiene, and a field's span may
// come from a `macro_rules!` caller.
// The `unsafe` block itself keeps the call site too: the `unsafe_code` lint passes over code
// that a macro of another crate wrote, which is what a block spanned at the user's field would
// not look like, so crates that forbid unsafe code can use the derives.
TokenStream field_at(const FieldInfo& info, const Token& offset) {
  static const Template kUnsafe("unsafe { #call }");
  static const Template kFieldAt(
      "::corvel::ule::__field_at::< #ty, _>(#start, ::core::ptr::addr_of!((*#this). #accessor), "
      "#offset)");
  const TokenStream call = kFieldAt.expand({{"ty", info.ty()},
                                            {"start", syntax::make_ident("start")},
                                            {"this", syntax::make_ident("this")},
                                            {"accessor", info.accessor},
                                            {"offset", offset}},
                                           info.span().first);
  return kUnsafe.expand({{"call", call}});
}

TokenStream derive_impl(const Item& item) {
  TokenStream out;
  append_derive_impl(out, item);
  return out;
}

void append_derive_impl(TokenStream& out, const Item& item) {
  if (auto shape = utils::check_derive_shape(item, "derive(ULE)"); !shape) {
    syntax::append_compile_error(out, shape.error());
    return;
  }

  const std::vector<FieldInfo> fields = FieldInfo::make_list(item, item.fields.fields);
  const auto [validators, end_offset, fields_at] = generate_ule_validators(fields);

  // SAFETY: the repr check above means the struct is `repr(C, packed)` (alignment 1, fields
  // back to back with no padding) or `repr(transparent)` over its one field, so its bytes are
  // exactly its fields' bytes in order. `validate_bytes` accepts a slice only if its length is
  // a whole number of values and, in every value, each field's bytes pass that field's own
  // `ULE::validate_bytes`; the field types must themselves be `ULE` for the calls to compile.
  // The offsets walk the fields by `size_of` of the types as this derive saw them. What rustc
  // builds can differ: an attribute macro after the derive may add a field, a constant in a
  // field's array length may name one of our local constants, a type macro may expand
  // differently at each mention. The `const` assertion makes the build fail unless the sizes
  // add up to `SIZE`, so no byte of a value goes unchecked; `debug_assert_eq!` states the same.
  // Which types those sizes and validators are of, and where each field starts, is pinned per
  // field by the `field_at` calls, asserted in one block over a buffer of `SIZE` bytes.
  // A zero-sized struct has no bytes to tell its values apart by, and would divide by zero:
  // the `SIZE != 0` assertion refuses it at build time, at the struct. The repr this derive
  // read gives alignment 1, but an attribute macro after it can trade `packed` for `align(2)`
  // and keep every size and offset: slices of the struct are then made at any address, so
  // the alignment is asserted too.
  static const Template kImpl(R"(
    unsafe impl ::corvel::ule::ULE for #name {
        #[inline]
        fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
            const SIZE: usize = ::core::mem::size_of::< #name>();
            #nonzero_check
            #[expect(clippy::modulo_one)]
            if bytes_all.len() % SIZE != 0 {
                return ::core::result::Result::Err(::corvel::ule::UleError::length::<Self>(bytes_all.len()));
            }
            #[expect(clippy::indexing_slicing)]
            for bytes_one in bytes_all.chunks_exact(SIZE) {
                #validators
                const _: () = {
                    let buffer = [0u8; SIZE];
                    let start = buffer.as_ptr();
                    let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const #name;
                    ::corvel::ule::__check(#fields_at, #offset_message);
                };
                ::core::debug_assert_eq!(#end_offset, SIZE);
                const _: () = ::corvel::ule::__check(#end_offset == SIZE, #size_message);
            }
            ::core::result::Result::Ok(())
        }
    }
  )");
  static const Template kNonZero(R"(
    const _: () = ::corvel::ule::__check(SIZE != 0, #message);
    const _: () = ::corvel::ule::__check(::core::mem::align_of::< #name>() == 1, #align_message);
  )");
  const Token size_message = syntax::make_string_literal(messages::kSizeMismatch);
  const Token zero_sized_message = syntax::make_string_literal(messages::kZeroSized);
  const Token align_message = syntax::make_string_literal(messages::kAlignment);
  const TokenStream nonzero_check = kNonZero.expand({{"message", zero_sized_message},
                                                     {"name", item.name_token()},
                                                     {"align_message", align_message}},
                                                    item.name_token().span);
  const Token offset_message = syntax::make_string_literal(messages::kOffsetMismatch);
  kImpl.expand_into(out, {{"name", item.name_token()},
                          {"nonzero_check", nonzero_check},
                          {"validators", validators},
                          {"fields_at", fields_at},
                          {"offset_message", offset_message},
                          {"end_offset", end_offset},
                          {"size_message", size_message}});
}

UleValidators generate_ule_validators(const std::vector<FieldInfo>& fields) {
  static const Template kFieldCheck(R"(
    if let ::core::option::Option::Some(bytes) = bytes_one.get(#start.. #start + #size) {
        < #ty as ::corvel::ule::ULE>::validate_bytes(bytes)?;
    } else {
        return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
    }
  )");
  std::vector<TokenStream> fields_at;
  fields_at.reserve(fields.size());
  auto [statements, end_offset] = utils::generate_per_field_offsets(
      fields, /*through_as_ule=*/false,
      [&](const FieldInfo& info, const Token& start, const Token& size) {
        fields_at.push_back(field_at(info, start));
        return kFieldCheck.expand({{"start", start}, {"size", size}, {"ty", info.ty()}});
      });
  return {std::move(statements), end_offset, syntax::join(fields_at, "&&")};
}

std::vector<TokenStream> make_ule_fields(const std::vector<FieldInfo>& fields) {
  // `{vis} {setter} <{ty} as corvel::ule::AsULE>::ULE`, in two halves around the type: the
  // first carries the span of the type's first token, the second that of its last, so that
  // a type without a ULE form is underlined whole, in the companion and in everything
  // generated from it, rather than reported at the macro. Only `ule` keeps the call site:
  // `unused_qualifications` passes over a path with a segment from the expansion, and would
  // otherwise flag the user's field type in a module that imports `AsULE`; the path's ends,
  // and with them every underline, stay where they were.
  static const Template kOpen("#vis #setter <");
  static const Template kClose("as ::corvel:: #ule ::AsULE>::ULE");
  static const Token kUle = syntax::make_ident("ule");
  std::vector<TokenStream> declarations;
  declarations.reserve(fields.size());
  for (const FieldInfo& info : fields) {
    const syntax::Span at = info.item->span_of(info.item->type(info.field->ty).tokens);
    const TokenStream setter = info.setter();
    TokenStream declaration;
    kOpen.expand_into(declaration, {{"vis", info.vis()}, {"setter", setter}}, at.first);
    info.ty().append_to(declaration);
    kClose.expand_into(declaration, {{"ule", kUle}}, at.last);
    declarations.push_back(std::move(declaration));
  }
  return declarations;
}

}  // namespace corvel::ule
