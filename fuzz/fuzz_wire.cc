// fuzz_wire.cc — arbitrary bytes as the bridge's wire records, through corvel_core__expand.
//
// Input layout (see wire_input.h): a header choosing the macro and the record counts, then
// four bytes per record, then the text blob the records point into. Most byte values map
// to valid kinds and delimiters so that inputs reach the parser; the rest stay invalid so
// that the decoder's refusals are covered too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "abi/corvel_core.h"
#include "abi/wire.h"
#include "fuzz_support.h"
#include "wire_input.h"

namespace {

using corvel::fuzz::fail;

// The output is for the host: well-formed records, text inside the blob, no invisible
// groups, matched delimiters.
void check_output(const CvTokenStream& s) {
  if (s.token_count != 0 && s.tokens == nullptr) fail("NULL records with a count", "");
  std::size_t depth = 0;
  for (std::size_t i = 0; i < s.token_count; ++i) {
    const CvToken& t = s.tokens[i];
    if (t.text_offset > s.text_len || t.text_len > s.text_len - t.text_offset) {
      fail("output text out of bounds", std::to_string(i));
    }
    switch (t.kind) {
      case CV_TOKEN_IDENT:
      case CV_TOKEN_PUNCT:
      case CV_TOKEN_LITERAL:
        if (t.text_len == 0) fail("empty leaf text in output", std::to_string(i));
        break;
      case CV_TOKEN_OPEN:
      case CV_TOKEN_CLOSE:
        if (t.delimiter > CV_DELIM_BRACKET) fail("invisible or bad delimiter in output", "");
        if (t.kind == CV_TOKEN_OPEN) {
          ++depth;
        } else if (depth-- == 0) {
          fail("output closes a group it never opened", std::to_string(i));
        }
        break;
      default: fail("bad token kind in output", std::to_string(i));
    }
  }
  if (depth != 0) fail("output leaves a group open", "");
  // What the core sends, the core can read back.
  auto back = corvel::abi::decode(s);
  if (!back.ok()) fail("output does not decode", back.error().message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvel::fuzz::WireInput input = corvel::fuzz::WireInput::read(data, size);
  CvTokenStream argument = input.argument();
  CvTokenStream item = input.item();
  CvOutput* out =
      corvel_core__expand(input.macro_kind, input.null_argument ? nullptr : &argument, &item);
  if (out == nullptr) fail("corvel_core__expand returned NULL", "");
  check_output(corvel_core__Output__stream(out));
  corvel_core__Output__drop(out);
  return 0;
}
