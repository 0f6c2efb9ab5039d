// The post budget per address: a burst, then a steady rate, each address on
// its own, told how long to wait; idle addresses forgotten.
#include <gtest/gtest.h>

#include "web/post_budget.h"

namespace korvane_server {
namespace {

using namespace std::chrono_literals;

TEST(PostBudget, ABurstThenASteadyRateForEachAddressOnItsOwn) {
  PostBudget budget(PostRate{30, 10});
  const auto t0 = PostBudget::Clock::time_point{} + 1000s;
  struct Step {
    const char* what;
    std::chrono::milliseconds at;
    const char* address;
    int posts;
    std::optional<int> lastAnswer;  // of the step's last post
  };
  const Step steps[] = {
      {"the burst", 0ms, "a", 10, std::nullopt},
      {"past the burst: a token comes every 2 s", 0ms, "a", 1, 2},
      {"another address has its own burst", 0ms, "b", 10, std::nullopt},
      {"half a token: wait the rest, rounded up", 1000ms, "a", 1, 1},
      {"one token after 2 s", 2000ms, "a", 1, std::nullopt},
      {"and none more", 2000ms, "a", 1, 2},
      {"refilled to the burst, not beyond", 60000ms, "a", 10, std::nullopt},
      {"the eleventh", 60000ms, "a", 1, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    std::optional<int> answer;
    for (int i = 0; i < s.posts; ++i) {
      answer = budget.Take(s.address, t0 + s.at);
      if (i + 1 < s.posts) {
        EXPECT_EQ(answer, std::nullopt) << i;
      }
    }
    EXPECT_EQ(answer, s.lastAnswer);
  }
}

TEST(PostBudget, ZeroTurnsItOffAndIdleAddressesAreForgotten) {
  PostBudget off(PostRate{0, 10});
  EXPECT_FALSE(off.Enabled());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(off.Take("a", {}), std::nullopt);
  EXPECT_EQ(off.Tracked(), 0u);

  PostBudget budget(PostRate{30, 10});
  const auto t0 = PostBudget::Clock::time_point{} + 1000s;
  for (int i = 0; i < 2048; ++i) budget.Take("10.0." + std::to_string(i), t0);
  EXPECT_GE(budget.Tracked(), 1024u);
  // Twenty seconds later every one of them is full again: forgotten.
  budget.Take("late", t0 + 30s);
  EXPECT_EQ(budget.Tracked(), 1u);
}

}  // namespace
}  // namespace korvane_server
