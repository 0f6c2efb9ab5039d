// TimeCall's arithmetic with a fed performance counter and clock.
#include <gtest/gtest.h>

#include "rate_test_support.h"
#include "test_module_state.h"
#include "timing_harness.h"

namespace {

using ddrender_test::FakeClock;
using ddrender_test::ScopedClock;
using testcommon::TestState;
using testcommon::TimeCall;

// Work takes no arguments, so the clock and the amounts to advance reach it through these globals,
// which SetUp sets afresh for each test.
FakeClock* g_clock = nullptr;
uint64_t g_workTicks = 0;
long g_workMs = 0;

void Work() {
  // Moves the fake time forward instead of spending any, on both the counter and the millisecond
  // clock, so either timer mode sees the same work.
  g_clock->now += g_workTicks;
  g_clock->milliseconds += g_workMs;
}

class TimingHarness : public testing::Test {
 protected:
  void SetUp() override {
    testcommon::ResetTestState();
    g_clock = &clock_;
    g_workTicks = 0;
    g_workMs = 0;
  }
  void TearDown() override { g_clock = nullptr; }

  FakeClock clock_;
  // Declared after clock_ so that it is destroyed first, while the clock it points to still
  // exists.
  ScopedClock scoped_{&clock_};
};

// The documented arithmetic, written out independently of the harness.
double Expected(uint64_t start, uint64_t end, uint64_t frequency, int32_t overhead,
                unsigned shift) {
  // Each value is shifted on its own before the subtraction, which can differ in the last bit from
  // shifting the difference. Unsigned arithmetic keeps the result right when the low 32 bits wrap.
  uint32_t ticks = static_cast<uint32_t>(end >> shift) - static_cast<uint32_t>(start >> shift) -
                   static_cast<uint32_t>(overhead >> shift);
  return static_cast<double>(ticks) / static_cast<uint32_t>(frequency >> shift);
}

TEST_F(TimingHarness, CalibrationTakesTheCheapestCounterReadAsOverhead) {
  clock_.frequency = 3579545;
  clock_.readCost = 7;
  // Integer division gives 894886 ticks, just under a quarter of a second, and the expected value
  // below repeats the same division.
  g_workTicks = 3579545 / 4;
  double seconds = TimeCall(Work);

  EXPECT_EQ(TestState().timerMode, testcommon::kTimerPerformanceCounter);
  EXPECT_EQ(TestState().counterFrequency, 3579545u);
  EXPECT_EQ(TestState().counterOverhead, 7);
  EXPECT_EQ(TestState().frequencyShift, 0u);
  // The read around the call is taken back out: exactly the callback's ticks.
  EXPECT_DOUBLE_EQ(seconds, static_cast<double>(3579545 / 4) / 3579545);
  EXPECT_EQ(clock_.peeks, 1);
}

TEST_F(TimingHarness, OverheadStartsAt200AndOnlyGoesDown) {
  clock_.frequency = 1000000;
  clock_.readCost = 500;  // dearer than the starting value: never taken
  g_workTicks = 250000;
  double seconds = TimeCall(Work);
  EXPECT_EQ(TestState().counterOverhead, 200);
  // The read costs 500 ticks but only 200 are taken off, so 300 remain in the result: 250300 /
  // 1000000 = 0.2503 s.
  EXPECT_DOUBLE_EQ(seconds, (250000.0 + 500 - 200) / 1000000);
}

TEST_F(TimingHarness, CalibratesOnceForTheModule) {
  clock_.frequency = 1000000;
  g_workTicks = 1000;
  TimeCall(Work);
  clock_.frequency = 2000000;  // a second calibration would see this
  // 1000 ticks at the first frequency are 0.001 s; with the new frequency the result would be
  // 0.0005.
  EXPECT_DOUBLE_EQ(TimeCall(Work), 0.001);
  EXPECT_EQ(clock_.frequencyQueries, 1);
  EXPECT_EQ(clock_.peeks, 2);
}

TEST_F(TimingHarness, FrequencyAbove2To32ShiftsEverythingByItsHighBits) {
  const uint64_t frequency = 0x250000000ull;  // about 9.9 GHz; high half 2: two bits
  clock_.frequency = frequency;
  clock_.readCost = 41;
  clock_.now = 0x100000003ull;
  g_workTicks = frequency / 2;
  // Calibration makes 20 pairs of reads and each read moves the fake counter, here by 20 * 2 * 41
  // = 1640 ticks.
  const uint64_t start = clock_.now + 20 * 2 * clock_.readCost;  // after calibration
  const uint64_t end = start + clock_.readCost + g_workTicks;

  double seconds = TimeCall(Work);
  // Two bits bring 0x250000000 down to 0x94000000, which fits in 32 bits.
  EXPECT_EQ(TestState().frequencyShift, 2u);
  EXPECT_EQ(TestState().counterOverhead, 41);
  EXPECT_DOUBLE_EQ(seconds, Expected(start, end, frequency, 41, 2));
  EXPECT_NEAR(seconds, 0.5, 1e-8);
}

TEST_F(TimingHarness, CountAbove32BitsShiftsByTheHighPartsDifference) {
  clock_.frequency = 1000000;
  clock_.now = 0x10000000;
  g_workTicks = 5000000000ull;  // 5000 s: the high halves differ by 1
  const uint64_t start = clock_.now;
  const uint64_t end = start + g_workTicks;
  double seconds = TimeCall(Work);
  // The one-bit shift belongs to this call and is not stored. It halves both sides: 2500000000 /
  // 500000 = 5000 s.
  EXPECT_EQ(TestState().frequencyShift, 0u);
  EXPECT_DOUBLE_EQ(seconds, Expected(start, end, 1000000, 0, 1));
  EXPECT_NEAR(seconds, 5000.0, 1e-3);
}

TEST_F(TimingHarness, CountThatOutgrowsTheFrequencyGivesZero) {
  clock_.frequency = 1000;         // 10 bits
  g_workTicks = 0x80000000000ull;  // high halves differ by 0x800: a 12-bit shift
  // Shifting the frequency by 12 bits leaves 1000 >> 12 = 0, and the answer is 0 rather than a
  // division by zero.
  EXPECT_EQ(TimeCall(Work), 0.0);
}

TEST_F(TimingHarness, WithoutAPerformanceCounterTheMillisecondClockIsUsed) {
  clock_.hasCounter = false;
  g_workMs = 37;
  g_workTicks = 123456;  // the counter is not read
  EXPECT_DOUBLE_EQ(TimeCall(Work), 0.037);
  EXPECT_EQ(TestState().timerMode, testcommon::kTimerClock);
  g_workMs = 1;
  EXPECT_DOUBLE_EQ(TimeCall(Work), 0.001);
  // The missing counter is remembered as well: the second call does not ask for the frequency
  // again.
  EXPECT_EQ(clock_.frequencyQueries, 1);
}

TEST(TimingHarnessPlatform, MeasuresASleepWithTheRealCounter) {
  // No fake clock is installed in this test, so any calibration left by a faked one has to go
  // first; the reset at the end keeps the real one from later tests.
  testcommon::ResetTestState();
  double seconds = TimeCall([] { Sleep(50); });
  EXPECT_EQ(TestState().timerMode, testcommon::kTimerPerformanceCounter);
  EXPECT_GE(TestState().counterOverhead, 0);
  // Strictly below the starting value of 200, so calibration did find a cheaper read.
  EXPECT_LT(TestState().counterOverhead, 200);
  // Wide bounds on purpose: a sleep may end slightly early, and a busy machine may stretch it.
  EXPECT_GT(seconds, 0.040);
  EXPECT_LT(seconds, 1.0);
  testcommon::ResetTestState();
}

TEST(SignificantBits, CountsUpToTheHighestSetBit) {
  struct {
    uint32_t value;
    unsigned bits;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {0x800, 12}, {0x80000000u, 32}, {0xFFFFFFFFu, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(testcommon::SignificantBits(c.value), c.bits);
  }
}

}  // namespace
