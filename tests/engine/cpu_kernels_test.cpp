// CPU kernels: results depend on every pass, run time grows with the pass count
// (the compiler has not folded the loops), and the rate timer adds up threads.
#include <gtest/gtest.h>

#include "measure/cpu_clock.h"
#include "measure/cpu_kernels.h"
#include "measure/stopwatch.h"

namespace m = kv98::measure;

TEST(CpuKernels, ResultsDependOnPassCountAndAreRepeatable) {
  EXPECT_EQ(m::IntegerKernel(1000, 7), m::IntegerKernel(1000, 7));
  EXPECT_NE(m::IntegerKernel(1000, 7), m::IntegerKernel(1001, 7));
  EXPECT_EQ(m::FloatKernel(1000, 0.5), m::FloatKernel(1000, 0.5));
  EXPECT_NE(m::FloatKernel(1000, 0.5), m::FloatKernel(1001, 0.5));
  // The multiply-add chains settle near 1.0 each: no overflow, no denormals.
  const double settled = m::FloatKernel(10'000'000, 0.5);
  EXPECT_NEAR(settled, 8.0, 0.01);
}

TEST(CpuKernels, TimeGrowsWithPasses) {
  struct Case {
    const char* name;
    m::Kernel kernel;
  } cases[] = {{"integer", m::RunIntegerKernel}, {"float", m::RunFloatKernel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    volatile double sink = c.kernel(100000);  // warm-up
    double best1 = 1e9, best8 = 1e9;
    for (int i = 0; i < 3; ++i) {
      m::Stopwatch a;
      sink = sink + c.kernel(2'000'000);
      best1 = std::min(best1, a.Seconds());
      m::Stopwatch b;
      sink = sink + c.kernel(16'000'000);
      best8 = std::min(best8, b.Seconds());
    }
    EXPECT_GT(best8, best1 * 4) << "8x the passes should take about 8x the time";
  }
}

TEST(CpuKernels, MeasureRateSumsThreadsAndClampsTheCount) {
  const m::RateResult one = m::MeasureRate(m::RunIntegerKernel, m::kIntegerOpsPerPass, 1, 0.05);
  ASSERT_EQ(one.perThread.size(), 1u);
  // Any processor of this century does between 100 and 100000 million simple
  // integer operations per second on one thread.
  EXPECT_GT(one.total, 100e6);
  EXPECT_LT(one.total, 100e9);

  const m::RateResult two = m::MeasureRate(m::RunFloatKernel, m::kFloatOpsPerPass, 2, 0.05);
  ASSERT_EQ(two.perThread.size(), 2u);
  EXPECT_GT(two.perThread[0], 0);
  EXPECT_GT(two.perThread[1], 0);
  EXPECT_DOUBLE_EQ(two.total, two.perThread[0] + two.perThread[1]);

  EXPECT_EQ(m::MeasureRate(m::RunIntegerKernel, 1, 0, 0.01).perThread.size(), 1u);
  EXPECT_EQ(m::MeasureRate(m::RunIntegerKernel, 1, -3, 0.01).perThread.size(), 1u);
}

namespace fed {
// A clock fed by the kernel: each pass costs 1 us, twice that for the first
// 3 ms of work after the thread moves to another processor.
double now = 0, warmth = 0;
double Clock() { return now; }
double Kernel(uint64_t passes) {
  for (uint64_t i = 0; i < passes; ++i) {
    const double cost = warmth < 0.003 ? 2e-6 : 1e-6;
    now += cost;
    warmth += cost;
  }
  return 0;
}
}  // namespace fed

TEST(CpuKernels, ALoneThreadWorksUntimedOnEachNewProcessorFirst) {
  m::RateTiming timing;
  timing.now = fed::Clock;
  timing.nextProcessor = [] {
    fed::warmth = 0;
    return true;
  };
  const m::RateResult r = m::MeasureRate(fed::Kernel, 1, 1, 0.5, timing);
  // Every round would otherwise start at half speed and score below 1e6.
  EXPECT_NEAR(r.total, 1e6, 1e6 * 1e-3);
}

TEST(CpuClock, LoadPercentFromSystemTimes) {
  struct Case {
    const char* name;
    unsigned long long i0, k0, u0, i1, k1, u1;
    double expected;
  } cases[] = {
      // Kernel time includes idle time.
      {"all idle", 0, 0, 0, 1000, 1000, 0, 0},
      {"half busy in user mode", 0, 0, 0, 500, 500, 500, 50},
      {"busy in kernel mode", 100, 200, 0, 100, 1200, 0, 100},
      {"no time passed", 5, 5, 5, 5, 5, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(m::LoadPercent(c.i0, c.k0, c.u0, c.i1, c.k1, c.u1), c.expected);
  }
}

TEST(CpuClock, ClockIsMeasuredFromTheTimeStampCounter) {
  const double mhz = m::MeasureClockMHz(0.05);
  EXPECT_GT(mhz, 100);
  EXPECT_LT(mhz, 10000);
}
