// per_test_scope.cc — linked into every core test binary: each test runs as one macro call
// does, inside its own arena scope, and fails when a template reports an internal error.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "syntax/quote.h"
#include "syntax/token.h"

namespace corvel::testing {
namespace {

class PerTestScope : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& /*test*/) override {
    arena_ = std::make_unique<syntax::Arena>();
    scope_ = std::make_unique<syntax::ArenaScope>(*arena_);
  }

  // End events reach the listeners in reverse order, so this runs before the result is
  // printed and a failure added here still counts for the test that has just ended.
  void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
    for (const std::string& error : syntax::take_template_errors()) ADD_FAILURE() << error;
    scope_.reset();
    arena_.reset();
  }

 private:
  std::unique_ptr<syntax::Arena> arena_;
  std::unique_ptr<syntax::ArenaScope> scope_;
};

[[maybe_unused]] const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestScope);
  return true;
}();

}  // namespace
}  // namespace corvel::testing
