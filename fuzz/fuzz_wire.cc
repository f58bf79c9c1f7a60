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
using corvel::syntax::TokenStream;

// The output is for the host: well-formed records, text inside the blob, no invisible
// groups, matched delimiters, and one parenthesised run of merged text for each piece.
void check_output(const CvTokenStream& s, CvText merged) {
  if (s.token_count != 0 && s.tokens == nullptr) fail("NULL records with a count", "");
  if (merged.len != 0 && merged.text == nullptr) fail("NULL merged text with a length", "");
  for (std::size_t i = 0; i < s.token_count; ++i) {
    const CvToken& t = s.tokens[i];
    const bool leaf =
        t.kind == CV_TOKEN_IDENT || t.kind == CV_TOKEN_PUNCT || t.kind == CV_TOKEN_LITERAL;
    if (leaf && t.text_len == 0) fail("empty leaf text in output", std::to_string(i));
    if (!leaf && t.text_len != 0) fail("text on a group or piece record", std::to_string(i));
  }
  std::string fault;
  const std::string_view text(merged.text == nullptr ? "" : merged.text, merged.len);
  const TokenStream host = corvel::fuzz::rebuild_host_stream(s, text, &fault);
  if (!fault.empty()) fail(fault, std::string(text));
  // What the core sends, the core can read back.
  const corvel::abi::EncodedStream again = corvel::abi::encode(host);
  auto back = corvel::abi::decode(CvTokenStream{again.tokens.data(), again.tokens.size(),
                                                again.text.data(), again.text.size()});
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
  check_output(corvel_core__Output__stream(out), corvel_core__Output__merged(out));
  corvel_core__Output__drop(out);
  return 0;
}
