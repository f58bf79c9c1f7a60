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

namespace {

constexpr utils::DeriveShapeMessages kShapeMessages = {messages::kRepr, messages::kGenerics,
                                                       messages::kNotStruct, messages::kEmpty};

}  // namespace

// SAFETY: this is what makes the validator check the types rustc lays out. The validator
// names every field's type again, inside a function body that declares `ZERO`, `SIZE`,
// `SIZE_n` and `OFFSET_n`; a name in the field's type (an array length, a const argument, the
// input of an associated type) can resolve to one of those there and to the user's item in
// the struct. For each field the check takes the field's address in the struct as rustc built
// it and only compiles when that pointer's type is the type the validator names, in the same
// scope as the validator's own mentions: `__FieldTypeIs<V>` is implemented for `V` alone. The
// code only has to type-check: it sits in one inline `const` block behind `if false`, so it is
// never evaluated, not even at build time, and nothing of it is left at run time: the pointer
// that stands for a value (`__never_a_pointer`, for sized and unsized structs alike) is never
// made, and the `unsafe` blocks would only take addresses, with `addr_of!`, making no
// reference to a packed field. Each field's line carries that field's span, so a mismatch is
// reported at the field; the rest carries the call site, so that a struct that is not
// well-formed is not blamed on one of its fields. One block for all fields keeps the cost to
// the compiler at one more body per struct.
TokenStream field_type_checks(const syntax::Item& item,
                              const std::vector<const FieldInfo*>& fields) {
  static const Template kBlock(R"(
    const {
        if false {
            let this: *const #name = corvel::ule::__never_a_pointer();
            #checks
        }
    };
  )");
  static const Template kFieldCheck(
      "corvel::ule::__field_type_is::< #ty, _>(unsafe { ::core::ptr::addr_of!((*#this). #accessor) "
      "});");
  // `this` keeps the call site in every line, as where it is declared: a local variable is
  // found only through identifiers of the same hygiene, and a field's span may come from a
  // `macro_rules!` caller.
  const Token this_ident = syntax::make_ident("this");
  TokenStream checks;
  for (const FieldInfo* info : fields) {
    kFieldCheck.expand_into(
        checks, {{"ty", info->ty()}, {"this", this_ident}, {"accessor", info->accessor}},
        info->span().first);
  }
  return kBlock.expand({{"name", item.name_token()}, {"checks", checks}});
}

TokenStream derive_impl(const Item& item) {
  TokenStream out;
  append_derive_impl(out, item);
  return out;
}

void append_derive_impl(TokenStream& out, const Item& item) {
  if (syntax::Status failed = utils::check_derive_shape(item, kShapeMessages)) {
    syntax::append_compile_error(out, *failed);
    return;
  }

  const std::vector<FieldInfo> fields = FieldInfo::make_list(item, item.fields.fields);
  const auto [validators, end_offset] =
      generate_ule_validators(fields, syntax::make_ident("SIZE"), messages::kOffsetMismatch);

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
  // Which types those sizes and validators are of is pinned per field by `field_type_checks`.
  // A zero-sized struct has no bytes to tell its values apart by, and would divide by zero:
  // the `SIZE != 0` assertion refuses it at build time, at the struct. The repr this derive
  // read gives alignment 1, but an attribute macro after it can trade `packed` for `align(2)`
  // and keep every size and offset: slices of the struct are then made at any address, so
  // the alignment is asserted too.
  static const Template kImpl(R"(
    unsafe impl corvel::ule::ULE for #name {
        #[inline]
        fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), corvel::ule::UleError> {
            const SIZE: usize = ::core::mem::size_of::< #name>();
            #nonzero_check
            #[expect(clippy::modulo_one)]
            if bytes_all.len() % SIZE != 0 {
                return ::core::result::Result::Err(corvel::ule::UleError::length::<Self>(bytes_all.len()));
            }
            #[expect(clippy::indexing_slicing)]
            for bytes_one in bytes_all.chunks_exact(SIZE) {
                #validators
                #type_checks
                debug_assert_eq!(#end_offset, SIZE);
                const _: () = ::core::assert!(#end_offset == SIZE, #size_message);
            }
            ::core::result::Result::Ok(())
        }
    }
  )");
  static const Template kNonZero(R"(
    const _: () = ::core::assert!(SIZE != 0, #message);
    const _: () = ::core::assert!(::core::mem::align_of::< #name>() == 1, #align_message);
  )");
  const Token size_message = syntax::make_string_literal(messages::kSizeMismatch);
  const Token zero_sized_message = syntax::make_string_literal(messages::kZeroSized);
  const Token align_message = syntax::make_string_literal(messages::kAlignment);
  const TokenStream nonzero_check = kNonZero.expand({{"message", zero_sized_message},
                                                     {"name", item.name_token()},
                                                     {"align_message", align_message}},
                                                    item.name_token().span);
  std::vector<const FieldInfo*> checked;
  for (const FieldInfo& info : fields) checked.push_back(&info);
  const TokenStream type_checks = field_type_checks(item, checked);
  kImpl.expand_into(out, {{"name", item.name_token()},
                          {"nonzero_check", nonzero_check},
                          {"validators", validators},
                          {"type_checks", type_checks},
                          {"end_offset", end_offset},
                          {"size_message", size_message}});
}

// SAFETY: the validator reads each field at the sum of the sizes of the fields before it, in
// the order this derive read them. The sizes adding up and the types matching still leave the
// order open: an attribute macro after the derive that swaps two fields keeps both, and the
// validator would check each field's bytes as the other's type. So each field's statements
// start with a `const` assertion that the field starts, in the struct rustc lays out, where the
// validator reads it. It measures as the unsized derive's tail check does, which works for
// sized and unsized structs alike and adds no error of its own to a struct whose field types
// do not compile (`offset_of!` would, spanned inside `core`): `this` points at `buffer`, the
// `buffer_len` bytes of the sized fields, with the metadata of an empty tail for an unsized
// struct and none for a sized one; `addr_of!` only takes the field's address and `offset_from`
// measures between two pointers into `buffer` (const evaluation refuses the build if the field
// lies outside it). The field is named as in `field_type_checks`, by the accessor with the
// field's own span. Nothing of it is left at run time.
std::pair<TokenStream, Token> generate_ule_validators(const std::vector<FieldInfo>& fields,
                                                      const Token& buffer_len,
                                                      std::string_view offset_message) {
  static const Template kFieldCheck(R"(
    const _: () = {
        let buffer = [0u8; #buffer_len];
        let start = buffer.as_ptr();
        let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const #name;
        let field = unsafe { ::core::ptr::addr_of!((*this). #accessor) }.cast::<u8>();
        ::core::assert!(unsafe { field.offset_from(start) } == #start as isize, #message);
    };
    if let ::core::option::Option::Some(bytes) = bytes_one.get(#start.. #start + #size) {
        < #ty as corvel::ule::ULE>::validate_bytes(bytes)?;
    } else {
        return ::core::result::Result::Err(corvel::ule::UleError::parse::<Self>());
    }
  )");
  const Token message = syntax::make_string_literal(offset_message);
  return utils::generate_per_field_offsets(
      fields, /*through_as_ule=*/false,
      [&](const FieldInfo& info, const Token& start, const Token& size) {
        return kFieldCheck.expand({{"buffer_len", buffer_len},
                                   {"name", info.item->name_token()},
                                   {"accessor", info.accessor},
                                   {"message", message},
                                   {"start", start},
                                   {"size", size},
                                   {"ty", info.ty()}});
      });
}

std::vector<TokenStream> make_ule_fields(const std::vector<FieldInfo>& fields) {
  // `{vis} {setter} <{ty} as corvel::ule::AsULE>::ULE`, in two halves around the type: the
  // first carries the span of the type's first token, the second that of its last, so that
  // a type without a ULE form is underlined whole, in the companion and in everything
  // generated from it, rather than reported at the macro.
  static const Template kOpen("#vis #setter <");
  static const Template kClose("as corvel::ule::AsULE>::ULE");
  std::vector<TokenStream> declarations;
  declarations.reserve(fields.size());
  for (const FieldInfo& info : fields) {
    const syntax::Span at = info.item->span_of(info.item->type(info.field->ty).tokens);
    const TokenStream setter = info.setter();
    TokenStream declaration;
    kOpen.expand_into(declaration, {{"vis", info.vis()}, {"setter", setter}}, at.first);
    info.ty().append_to(declaration);
    kClose.expand_into(declaration, {}, at.last);
    declarations.push_back(std::move(declaration));
  }
  return declarations;
}

}  // namespace corvel::ule
