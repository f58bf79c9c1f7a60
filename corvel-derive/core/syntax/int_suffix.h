// int_suffix.h — the integer suffixes of syntax/int_suffix.def, as a list and a lookup.
#pragma once

#include <string_view>

namespace corvel::syntax {

/// Every suffix an integer literal may carry, in the order of int_suffix.def.
inline constexpr std::string_view kIntegerSuffixes[] = {
#define CORVEL_INT_SUFFIX(text) text,
#include "syntax/int_suffix.def"
};

/// Whether `suffix` is one of the integer suffixes (the empty suffix is not listed).
constexpr bool is_integer_suffix(std::string_view suffix) {
  for (std::string_view listed : kIntegerSuffixes) {
    if (listed == suffix) return true;
  }
  return false;
}

}  // namespace corvel::syntax
