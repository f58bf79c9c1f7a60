// wire_input.h — the byte layout fuzz_wire reads, and its writer for seed files.
//
//   byte 0      macro: below 0xF0 taken modulo 4, else passed on as is (an unknown macro)
//   byte 1      argument records; 0xFF passes a NULL argument, 0xFE a NULL record array
//               with a count of one
//   bytes 2-3   item records, little endian
//   4 per record: kind, delimiter, flags, text length. Kind and delimiter bytes below 0xF8
//               are taken modulo the number of valid values, others passed on as is. Flag
//               bit 0 is Joint; bit 7 moves the text offset past the blob.
//   the rest    the text blob; each record's text follows the previous one's
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "abi/corvel_core.h"
#include "lib/entry_points.h"
#include "syntax/token.h"

namespace corvel::fuzz {

/// One fuzz input taken apart: the macro, the records of both streams and their text.
struct WireInput {
  std::uint32_t macro_kind = 0;
  bool null_argument = false;
  bool null_argument_records = false;
  std::size_t argument_count = 0;
  std::vector<CvToken> records;
  std::string text;

  /// The argument stream as the bridge would pass it (possibly with a NULL record array).
  CvTokenStream argument() const {
    if (null_argument_records) return CvTokenStream{nullptr, 1, text.data(), text.size()};
    return CvTokenStream{records.data(), argument_count, text.data(), text.size()};
  }
  /// The item stream; its records follow the argument's in the same array.
  CvTokenStream item() const {
    return CvTokenStream{records.data() + argument_count, records.size() - argument_count,
                         text.data(), text.size()};
  }

  /// Any bytes give an input: counts are cut to what the data holds, and inputs shorter
  /// than the header give two empty streams.
  static WireInput read(const std::uint8_t* data, std::size_t size) {
    WireInput in;
    if (size < 4) return in;
    constexpr auto kMacroCount = static_cast<std::uint32_t>(std::size(lib::kMacros));
    in.macro_kind = data[0] < 0xF0 ? data[0] % kMacroCount : data[0];
    std::size_t arg = data[1];
    in.null_argument = arg == 0xFF;
    in.null_argument_records = arg == 0xFE;
    if (in.null_argument || in.null_argument_records) arg = 0;
    std::size_t item = data[2] | (static_cast<std::size_t>(data[3]) << 8);
    std::size_t room = (size - 4) / 4;
    if (arg > room) arg = room;
    if (item > room - arg) item = room - arg;
    in.argument_count = arg;
    const std::uint8_t* rec = data + 4;
    const std::uint8_t* blob = rec + 4 * (arg + item);
    in.text.assign(reinterpret_cast<const char*>(blob), size - (blob - data));
    std::uint32_t cursor = 0;
    for (std::size_t i = 0; i < arg + item; ++i, rec += 4) {
      CvToken t{};
      t.kind = rec[0] < 0xF8 ? rec[0] % 5u : rec[0];
      t.delimiter = rec[1] < 0xF8 ? rec[1] % 4u : rec[1];
      t.flags = rec[2] & CV_FLAG_JOINT;
      t.span = static_cast<std::uint32_t>(i + 1);
      t.text_offset = (rec[2] & 0x80) != 0 ? cursor + 0x10000u : cursor;
      t.text_len = rec[3];
      cursor += rec[3];
      in.records.push_back(t);
    }
    return in;
  }

  /// The bytes `read` turns back into these streams, or nothing when a token's text is
  /// longer than a record can say.
  static std::optional<std::string> write(std::uint8_t macro, const syntax::TokenStream& argument,
                                          const syntax::TokenStream& item) {
    if (argument.size() > 0xFD || item.size() > 0xFFFF) return std::nullopt;
    std::string out;
    out += static_cast<char>(macro);
    out += static_cast<char>(argument.size());
    out += static_cast<char>(item.size() & 0xFF);
    out += static_cast<char>(item.size() >> 8);
    std::string text;
    for (const syntax::TokenStream* s : {&argument, &item}) {
      for (const syntax::Token& t : s->tokens()) {
        if (t.text.size() > 0xFF) return std::nullopt;
        std::uint8_t kind = 0;
        switch (t.kind) {
          case syntax::TokenKind::Ident: kind = CV_TOKEN_IDENT; break;
          case syntax::TokenKind::Punct: kind = CV_TOKEN_PUNCT; break;
          case syntax::TokenKind::Literal: kind = CV_TOKEN_LITERAL; break;
          case syntax::TokenKind::Open: kind = CV_TOKEN_OPEN; break;
          case syntax::TokenKind::Close: kind = CV_TOKEN_CLOSE; break;
        }
        std::uint8_t delim = 0;
        switch (t.delim) {
          case syntax::Delimiter::Paren: delim = CV_DELIM_PAREN; break;
          case syntax::Delimiter::Brace: delim = CV_DELIM_BRACE; break;
          case syntax::Delimiter::Bracket: delim = CV_DELIM_BRACKET; break;
          case syntax::Delimiter::None: delim = CV_DELIM_NONE; break;
        }
        out += static_cast<char>(kind);
        out += static_cast<char>(delim);
        out += static_cast<char>(t.joint ? CV_FLAG_JOINT : 0);
        out += static_cast<char>(t.text.size());
        text += t.text;
      }
    }
    return out + text;
  }
};

}  // namespace corvel::fuzz
