// punct.h — the punctuation of syntax/punct.def, as a list and as a test by byte.
#pragma once

#include <array>
#include <string_view>

namespace corvel::syntax {

/// Every character that forms a Punct token on its own, in the order of punct.def.
inline constexpr char kPunctList[] = {
#define CORVEL_PUNCT(ch) ch,
#include "syntax/punct.def"
};

inline constexpr std::string_view kPunctChars(kPunctList, sizeof kPunctList);

namespace detail {

inline constexpr std::array<bool, 256> kIsPunct = [] {
  std::array<bool, 256> table{};
  for (char c : kPunctList) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

}  // namespace detail

/// Whether `c` forms a Punct token on its own.
constexpr bool is_punct_char(unsigned char c) { return detail::kIsPunct[c]; }

}  // namespace corvel::syntax
