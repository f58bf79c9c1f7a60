// message_test.cc — filling message holes; a text whose holes and arguments differ in number
// does not compile, so these cases are the ones that do.
#include "utils/message.h"

#include <gtest/gtest.h>

namespace corvel::utils {
namespace {

static_assert(count_holes("") == 0 && count_holes("{") == 0 && count_holes("{{}}") == 1 &&
              count_holes("{}{}") == 2 && count_holes("a {} b {}") == 2);

TEST(MessageTest, FillsEachHoleWithTheNextArgumentInOrder) {
  EXPECT_EQ(fill("{} and {}", {"a", "b"}), "a and b");
  EXPECT_EQ(fill("x{}{}y", {"1", "2"}), "x12y");
  EXPECT_EQ(fill("{}", {""}), "");
  // An argument's own braces are text, not holes.
  EXPECT_EQ(fill("<{}> {}", {"{}", "z"}), "<{}> z");
}

}  // namespace
}  // namespace corvel::utils
