// handles_test.cc — the compiler refuses to mix up token indexes, type ids and bare integers.
#include "syntax/handles.h"

#include <cstdint>
#include <type_traits>

#include "syntax/item.h"

namespace corvel::syntax {
namespace {

template <class From, class To>
constexpr bool kConverts = std::is_convertible_v<From, To>;

static_assert(!kConverts<TokenIndex, TypeId> && !kConverts<TypeId, TokenIndex> &&
                  !kConverts<std::uint32_t, TokenIndex> && !kConverts<TokenIndex, std::uint32_t> &&
                  !kConverts<std::uint32_t, TypeId> && !kConverts<TypeId, std::uint32_t>,
              "a token index is neither a type id nor an integer, and back");

// A token index steps through its stream and measures ranges of it; a type id does neither,
// and neither mixes with the other.
template <class Index>
concept Steps = requires(Index i) {
  i + 1u;
  ++i;
  i - i;
};
static_assert(Steps<TokenIndex> && !Steps<TypeId>);
static_assert(std::is_same_v<decltype(TokenIndex{5} - TokenIndex{2}), std::uint32_t> &&
              (TokenIndex{2} + 3u) == TokenIndex{5});
template <class A, class B>
concept Subtracts = requires(A a, B b) {
  a - b;
};
static_assert(Subtracts<TokenIndex, TokenIndex> && !Subtracts<TokenIndex, TypeId> &&
              !Subtracts<TypeId, TypeId>);

// Where the item model is read: a token by its index, a type by its id, nothing else.
template <class Index>
concept ReadsToken = requires(const Item& item, Index index) {
  item.tok(index);
};
template <class Index>
concept ReadsType = requires(const Item& item, Index index) {
  item.type(index);
};

static_assert(ReadsToken<TokenIndex> && !ReadsToken<TypeId> && !ReadsToken<std::uint32_t>);
static_assert(ReadsType<TypeId> && !ReadsType<TokenIndex> && !ReadsType<std::uint32_t>);

}  // namespace
}  // namespace corvel::syntax
