// The single-instance lock on the real platform: the name is per user, a
// second holder is told it is not the first, and the name is free again once
// the first holder has gone.
#include <gtest/gtest.h>

#include <memory>

#include "run/command_line.h"
#include "single_instance.h"
#include "startup.h"

namespace korvane::ui {
namespace {

TEST(SingleInstance, SecondHolderIsNotFirstUntilTheFirstHasGone) {
  EXPECT_EQ(SingleInstanceName().rfind(L"Local\\Korvane-S-1-", 0), 0u)
      << "named after the user's SID in the session's namespace";
  auto first = std::make_unique<SingleInstance>();
  ASSERT_TRUE(first->first());
  {
    SingleInstance second;
    EXPECT_FALSE(second.first());
  }
  first.reset();
  SingleInstance again;
  EXPECT_TRUE(again.first());
}

// An unattended run beside a running Korvane cannot hand over to it: it ends
// at once with its own exit code, before any window or Go of its own.
TEST(SingleInstance, RunBesideARunningKorvaneEndsWithItsExitCode) {
  SingleInstance running;
  ASSERT_TRUE(running.first());
  const CommandLine run = ParseCommandLine({L"/run", L"/tests:cpu"});
  ASSERT_EQ(run.mode, CommandLine::Mode::Run);
  EXPECT_EQ(RunKorvane(GetModuleHandleW(nullptr), run), kExitOtherRunning);
}

}  // namespace
}  // namespace korvane::ui
