// abi.cc — the exported C functions: decode, expand, encode; nothing escapes them.
#include <cstddef>
#include <exception>
#include <new>
#include <string>

#include "abi/corvel_core.h"
#include "abi/wire.h"
#include "lib/entry_points.h"
#include "syntax/error.h"

// The bridge asserts the same layout; a change to the records must bump the ABI version.
static_assert(sizeof(CvToken) == 16 && alignof(CvToken) == 4, "CvToken layout changed");
// Four one-byte fields come before `span`, so with `span` at 4, `text_len` at 12 and a size of 16,
// `text_offset` can only sit at 8 and needs no check of its own.
static_assert(offsetof(CvToken, span) == 4 && offsetof(CvToken, text_len) == 12,
              "CvToken layout changed");

static_assert(sizeof(CvText) == 2 * sizeof(void*) && offsetof(CvText, len) == sizeof(void*),
              "CvText layout changed");

// Opaque to the host, which sees only the forward declaration; it owns the buffers that the
// accessors below hand out pointers into.
struct CvOutput {
  corvel::abi::HostStream stream;
};

namespace {

using corvel::syntax::Error;
using corvel::syntax::Span;
using corvel::syntax::TokenStream;

// Reports bad input as a stream holding a compile error, not as a status. The item is decoded
// first, so its error wins when both streams are malformed.
TokenStream run(std::uint32_t macro_kind, const CvTokenStream* argument,
                const CvTokenStream* item) {
  corvel::lib::Macro macro;
  switch (macro_kind) {
// Each row of the .def file becomes one case here; `macro_kind` is a raw integer from the host, so
// the default must catch values without a row.
#define CV_ABI_MACRO(name, value, kind, form, text) \
  case CV_MACRO_##name:                             \
    macro = corvel::lib::Macro::kind;               \
    break;
#include "abi/corvel_abi.def"
    default:
      return corvel::syntax::to_compile_error(Error{
          "corvel-derive: unknown macro requested by the compiler bridge", Span::call_site()});
  }
  // A null stream pointer reads as an empty stream: `decode` returns on a zero count before it
  // checks for a null token array.
  static const CvTokenStream kEmpty{nullptr, 0, nullptr, 0};
  auto decoded_item = corvel::abi::decode(item != nullptr ? *item : kEmpty);
  if (!decoded_item.ok()) return corvel::syntax::to_compile_error(decoded_item.error());
  auto decoded_arg = corvel::abi::decode(argument != nullptr ? *argument : kEmpty);
  if (!decoded_arg.ok()) return corvel::syntax::to_compile_error(decoded_arg.error());
  TokenStream out =
      corvel::lib::expand(macro, std::move(decoded_arg.value()), std::move(decoded_item.value()));
  // With no group left open, `to_host` can settle the groups in its single backward pass.
  out.close_all();
  return out;
}

}  // namespace

extern "C" {

uint32_t corvel_core__abi_version(void) { return CORVEL_CORE_ABI_VERSION; }

CvOutput* corvel_core__expand(uint32_t macro_kind, const CvTokenStream* argument,
                              const CvTokenStream* item) {
  // Exceptions must not reach the host: the compiler aborts on foreign unwinding.
  try {
    // Texts made during the call live in this arena until the output has been encoded.
    corvel::syntax::Arena arena;
    corvel::syntax::ArenaScope scope(arena);
    TokenStream out;
    // The inner handlers turn a failure into tokens the user sees; the outer one catches what is
    // thrown while those tokens or the result are being built.
    try {
      out = run(macro_kind, argument, item);
    } catch (const std::bad_alloc&) {
      out = corvel::syntax::to_compile_error(
          Error{"corvel-derive: out of memory while expanding the macro", Span::call_site()});
    } catch (const std::exception& e) {
      out = corvel::syntax::to_compile_error(
          Error{std::string("corvel-derive: internal error: ") + e.what(), Span::call_site()});
    } catch (...) {
      out = corvel::syntax::to_compile_error(
          Error{"corvel-derive: internal error", Span::call_site()});
    }
    // `to_host` copies the texts into the result's own buffers, so the result outlives the arena.
    auto* result = new CvOutput{corvel::abi::to_host(out)};
    return result;
  } catch (...) {
    return nullptr;
  }
}

CvTokenStream corvel_core__Output__stream(const CvOutput* output) {
  if (output == nullptr) return CvTokenStream{nullptr, 0, nullptr, 0};
  return CvTokenStream{output->stream.tokens.data(), output->stream.tokens.size(),
                       output->stream.text.data(), output->stream.text.size()};
}

// Separate from the stream's text: `text_offset` values never index into it.
CvText corvel_core__Output__merged(const CvOutput* output) {
  if (output == nullptr) return CvText{nullptr, 0};
  return CvText{output->stream.merged.data(), output->stream.merged.size()};
}

void corvel_core__Output__drop(CvOutput* output) { delete output; }

}  // extern "C"
