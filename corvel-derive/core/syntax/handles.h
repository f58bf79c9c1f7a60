// handles.h — typed indexes into an item's tokens and types, which the compiler keeps apart.
#pragma once

#include <compare>
#include <cstdint>
#include <type_traits>

namespace corvel::syntax {

/// A 32-bit index whose `Tag` makes each kind of index a type of its own: it is made from an
/// integer only explicitly, compares only with its own kind and gives its integer back only
/// through `value`. Passed by value; as cheap as the integer.
template <class Tag>
struct Handle {
  std::uint32_t value = 0;

  constexpr Handle() = default;
  constexpr explicit Handle(std::uint32_t index) : value(index) {}

  friend constexpr bool operator==(Handle, Handle) = default;
  friend constexpr auto operator<=>(Handle, Handle) = default;
};

/// Index of a token in the stream it was read from: for an item's nodes, `Item::tokens`. It
/// steps as an integer does (`++i`, `i + n`, `i - n`), and two indexes into one stream give
/// the distance between them (`end - begin`); a type id does neither.
using TokenIndex = Handle<struct TokenIndexTag>;

constexpr TokenIndex operator+(TokenIndex i, std::uint32_t n) { return TokenIndex{i.value + n}; }
constexpr TokenIndex operator-(TokenIndex i, std::uint32_t n) { return TokenIndex{i.value - n}; }
constexpr std::uint32_t operator-(TokenIndex end, TokenIndex begin) {
  return end.value - begin.value;
}
constexpr TokenIndex& operator+=(TokenIndex& i, std::uint32_t n) {
  i.value += n;
  return i;
}
constexpr TokenIndex& operator++(TokenIndex& i) { return i += 1; }
constexpr TokenIndex operator++(TokenIndex& i, int) {
  const TokenIndex before = i;
  i += 1;
  return before;
}
constexpr TokenIndex& operator--(TokenIndex& i) {
  i.value -= 1;
  return i;
}
constexpr TokenIndex operator--(TokenIndex& i, int) {
  const TokenIndex before = i;
  --i;
  return before;
}

/// Index into `Item::types`.
using TypeId = Handle<struct TypeIdTag>;
/// No type: what a type rule returns after an error, and an absent optional type.
inline constexpr TypeId kNoType{0xffffffffu};

static_assert(sizeof(TokenIndex) == sizeof(std::uint32_t) &&
                  std::is_trivially_copyable_v<TokenIndex> &&
                  sizeof(TypeId) == sizeof(std::uint32_t) && std::is_trivially_copyable_v<TypeId>,
              "handles are plain 32-bit values");

}  // namespace corvel::syntax
