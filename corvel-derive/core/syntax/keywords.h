// keywords.h — the keywords of syntax/keywords.def with their classes, and lookups by class.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace corvel::syntax {

/// The classes of a keyword, a bit each: the second column of keywords.def.
enum KeywordClass : unsigned {
  /// May begin a path: `self::x`, `super::x`, `crate::x`, `Self::X`.
  kPathStart = 1u << 0,
  /// Has no raw form: `r#self` is an error.
  kNoRawForm = 1u << 1,
  /// An operand follows it: `(` and `[` after it open an expression, a pattern or a type
  /// rather than a call or an index, and `&`, `*` and `-` after it are prefix operators.
  kOperandFollows = 1u << 2,
};

/// One row of keywords.def.
struct KeywordRow {
  std::string_view text;
  unsigned classes;
};

/// Every row of keywords.def, weak keywords included.
inline constexpr KeywordRow kKeywordRows[] = {
#define CORVEL_KEYWORD(text, classes) {text, classes},
#define CORVEL_WEAK_KEYWORD(text, classes) {text, classes},
#include "syntax/keywords.def"
};

namespace detail {

constexpr std::size_t count_in_class(unsigned keyword_class) {
  std::size_t n = 0;
  for (const KeywordRow& row : kKeywordRows) n += (row.classes & keyword_class) != 0;
  return n;
}

template <unsigned kClass>
inline constexpr auto kKeywordsInClass = [] {
  std::array<std::string_view, count_in_class(kClass)> words{};
  std::size_t n = 0;
  for (const KeywordRow& row : kKeywordRows) {
    if ((row.classes & kClass) != 0) words[n++] = row.text;
  }
  return words;
}();

}  // namespace detail

/// The keywords of `kClass` (weak ones included), in the order of keywords.def.
template <unsigned kClass>
constexpr const auto& keywords_in_class() {
  return detail::kKeywordsInClass<kClass>;
}

/// Whether `word` is a keyword of `kClass` (raw identifiers never are).
template <unsigned kClass>
constexpr bool in_keyword_class(std::string_view word) {
  for (std::string_view keyword : detail::kKeywordsInClass<kClass>) {
    if (keyword == word) return true;
  }
  return false;
}

}  // namespace corvel::syntax
