// The interval timers' summaries: quartiles of interval figures, the repeated
// workload timer against a fed clock, and the processor rotation.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "measure/interval_time.h"
#include "measure/processor_rotation.h"
#include "measure/quartile.h"

namespace m = kv98::measure;

TEST(Quartile, CountsAQuarterFromTheBestEnd) {
  struct Case {
    const char* name;
    std::vector<double> values;
    double upper, lower;
  } cases[] = {
      {"empty", {}, 0, 0},
      {"one", {7}, 7, 7},
      {"four: still the best", {3, 9, 1, 5}, 9, 1},
      {"five: second from each end", {5, 1, 4, 2, 3}, 4, 2},
      {"one outlier does not move it", {10, 10, 10, 10, 10, 10, 10, 10, 99}, 10, 10},
      {"nine: third from each end", {9, 8, 7, 6, 5, 4, 3, 2, 1}, 7, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m::UpperQuartile(c.values), c.upper);
    EXPECT_EQ(m::LowerQuartile(c.values), c.lower);
  }
}

// A workload on a fed clock: each run costs the current "processor's" time per
// run, and the first run after a move costs a cold-cache penalty on top.
struct FedWorkload {
  double now = 0;
  std::vector<double> perRun;  // seconds per run on the processor of each interval
  size_t processor = 0;
  bool cold = false;

  double Clock() { return now; }
  void Run() {
    now += perRun[processor % perRun.size()] + (cold ? 0.05 : 0);
    cold = false;
  }
};

TEST(RunSeconds, RepeatsTheWorkInsideLongIntervalsAndKeepsTheLowerQuartile) {
  FedWorkload w;
  // Calibration runs on the first processor (4 ms a run); then one interval on
  // each processor in turn.
  w.perRun = {0.004, 0.003, 0.008, 0.005, 0.006, 0.007, 0.009, 0.010, 0.004};
  m::IntervalPlan plan;
  plan.budgetSeconds = 2.0;
  plan.minIntervalSeconds = 0.020;
  plan.minIntervals = 3;
  int moves = 0;
  const double seconds = m::RunSeconds([&] { w.Run(); }, plan, [&] { return w.Clock(); },
                                       [&] {
                                         ++w.processor;
                                         ++moves;
                                         w.cold = true;
                                         return true;
                                       });
  ASSERT_GT(moves, 8) << "the budget allows an interval on every processor";
  // The answer is one run's time, not an interval's, and never includes the
  // cold run after a move (50 ms, more than six runs on any processor).
  std::vector<double> seen;
  for (int i = 0; i <= moves; ++i)
    seen.push_back(w.perRun[static_cast<size_t>(i) % w.perRun.size()]);
  EXPECT_DOUBLE_EQ(seconds, m::LowerQuartile(seen));
  EXPECT_LT(seconds, 0.006);
  EXPECT_GT(seconds, 0.003) << "the single fastest interval is not the answer";
}

TEST(RunSeconds, IntervalsReachTheMinimumWhateverTheRunTime) {
  const double perRunTimes[] = {0.00023, 0.0035, 0.012, 0.030};
  for (double perRun : perRunTimes) {
    SCOPED_TRACE(perRun);
    double now = 0;
    std::vector<double> intervals;
    double start = 0;
    m::IntervalPlan plan;
    plan.budgetSeconds = 0.3;
    // The clock is read twice per interval (start, end) and once for the
    // budget: note every span between reads that contained work.
    int runsSinceRead = 0;
    auto clock = [&] {
      if (runsSinceRead > 0) intervals.push_back(now - start);
      runsSinceRead = 0;
      start = now;
      return now;
    };
    const double seconds = m::RunSeconds(
        [&] {
          ++runsSinceRead;
          now += perRun;
        },
        plan, clock, [] { return false; });
    EXPECT_NEAR(seconds, perRun, perRun * 1e-9);
    ASSERT_GE(intervals.size(), 4u);
    // After calibration every timed interval is at least the minimum.
    int longEnough = 0;
    for (double t : intervals) longEnough += t >= plan.minIntervalSeconds;
    EXPECT_GE(longEnough, plan.minIntervals);
    EXPECT_GE(intervals.back(), plan.minIntervalSeconds);
    EXPECT_LT(now, plan.budgetSeconds + 0.2) << "the budget bounds the whole measurement";
  }
}

TEST(RunSeconds, AShortWorkloadIsWarmedOnEachNewProcessorBeforeItsInterval) {
  // Runs of 0.2 ms that go at half speed for the first 3 ms of work on a
  // processor (cold caches, a core coming up to speed): one untimed run after
  // a move is not enough, so every interval would start slow.
  double now = 0, warmth = 0;
  const double steady = 0.0002;
  m::IntervalPlan plan;
  plan.budgetSeconds = 0.5;
  const double seconds = m::RunSeconds(
      [&] {
        const double cost = warmth < 0.003 ? 2 * steady : steady;
        now += cost;
        warmth += cost;
      },
      plan, [&] { return now; },
      [&] {
        warmth = 0;
        return true;
      });
  EXPECT_NEAR(seconds, steady, steady * 1e-6);
}

TEST(RunSeconds, AClockThatNeverMovesGivesZero) {
  long long calls = 0;
  const double seconds =
      m::RunSeconds([&] { ++calls; }, m::IntervalPlan(), [] { return 1.0; }, [] { return false; });
  EXPECT_EQ(seconds, 0);
  EXPECT_GT(calls, 0);
}

TEST(ProcessorRotation, PinsToEachProcessorAndRestoresTheAffinity) {
  DWORD_PTR process = 0, system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
  std::vector<DWORD> processors;
  for (DWORD bit = 0; bit < sizeof(DWORD_PTR) * 8; ++bit) {
    if (process & (DWORD_PTR{1} << bit)) processors.push_back(bit);
  }
  if (processors.size() < 2) GTEST_SKIP() << "one processor: nothing to rotate over";
  const DWORD_PTR before = SetThreadAffinityMask(GetCurrentThread(), process);
  ASSERT_NE(before, 0u);
  {
    m::ProcessorRotation rotation;
    for (size_t i = 0; i < processors.size() + 1; ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(rotation.Next());
      EXPECT_EQ(GetCurrentProcessorNumber(), processors[i % processors.size()]);
    }
  }
  // Setting the mask again answers the one in force: the process mask.
  EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), process), process);
}

TEST(ProcessorPin, KeepsTheThreadWhereItIsAndRestoresTheAffinity) {
  DWORD_PTR process = 0, system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
  if ((process & (process - 1)) == 0) GTEST_SKIP() << "one processor: nothing to pin";
  ASSERT_NE(SetThreadAffinityMask(GetCurrentThread(), process), 0u);
  DWORD pinnedTo = 0;
  {
    m::ProcessorPin pin;
    pinnedTo = GetCurrentProcessorNumber();
    // While pinned the thread's mask is that one processor.
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << pinnedTo),
              DWORD_PTR{1} << pinnedTo);
    Sleep(1);
    EXPECT_EQ(GetCurrentProcessorNumber(), pinnedTo);
  }
  EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), process), process);
}
