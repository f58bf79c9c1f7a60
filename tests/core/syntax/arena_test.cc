// arena_test.cc — where made token texts live: the scope of each call, nesting, and what
// happens outside every scope.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/token.h"

namespace corvel::syntax {
namespace {

TEST(ArenaScope, EveryTestRunsInItsOwnScope) {
  // Opened by the per-test listener, as the ABI entry opens one per macro call.
  EXPECT_TRUE(Arena::in_scope());
}

TEST(ArenaScope, InternedTextsGoToTheInnermostScopeUntilItCloses) {
  Arena& outer_arena = Arena::current();
  Arena inner;
  {
    ArenaScope scope(inner);
    EXPECT_EQ(&Arena::current(), &inner);
    const std::string_view text = intern("made");
    EXPECT_EQ(text, "made");
    {
      // A template lexed during a call nests a scope on the permanent arena.
      ArenaScope permanent(Arena::permanent());
      EXPECT_EQ(&Arena::current(), &Arena::permanent());
    }
    EXPECT_EQ(&Arena::current(), &inner);
    EXPECT_EQ(text, "made");
  }
  EXPECT_EQ(&Arena::current(), &outer_arena);
}

TEST(ArenaScope, ScopesAreThreadLocal) {
  Arena mine;
  ArenaScope scope(mine);
  bool other_in_scope = true;
  Arena* other_current = nullptr;
  std::thread([&] {
    other_in_scope = Arena::in_scope();
    Arena theirs;
    ArenaScope their_scope(theirs);
    other_current = &Arena::current();
  }).join();
  EXPECT_FALSE(other_in_scope);
  EXPECT_NE(other_current, &mine);
  EXPECT_EQ(&Arena::current(), &mine);
}

TEST(Arena, PermanentTextsStayValidWhileOtherThreadsStoreToo) {
  // Templates are lexed on first use, possibly on several threads at once.
  std::vector<std::thread> threads;
  std::vector<std::vector<std::string_view>> stored(4);
  for (std::size_t t = 0; t < stored.size(); ++t) {
    threads.emplace_back([&stored, t] {
      for (int i = 0; i < 1000; ++i) {
        stored[t].push_back(Arena::permanent().store(std::to_string(t) + ":" + std::to_string(i)));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < stored.size(); ++t) {
    ASSERT_EQ(stored[t].size(), 1000u);
    EXPECT_EQ(stored[t][999], std::to_string(t) + ":999");
  }
}

#if CORVEL_DEBUG_CHECKS
TEST(ArenaDeathTest, MakingATextOutsideEveryScopeIsADebugCheck) {
  EXPECT_DEATH(std::thread([] { (void)intern("stray"); }).join(),
               "a token text was made outside every ArenaScope");
}
#else
TEST(Arena, MakingATextOutsideEveryScopeDoesNotAbortWithoutDebugChecks) {
  std::string copy;
  std::thread([&] { copy = std::string(intern("stray")); }).join();
  EXPECT_EQ(copy, "stray");
}
#endif

}  // namespace
}  // namespace corvel::syntax
