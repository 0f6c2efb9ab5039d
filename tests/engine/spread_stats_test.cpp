// The spread tool's statistics: mean, sample standard deviation (n - 1),
// relative spread and median, with the degenerate inputs; the spread report's
// quiet-machine bar and the lines it reads.
#include <gtest/gtest.h>

#include "spread_report.h"
#include "spread_stats.h"

namespace s = korvane::spread;

// Checks the spread arithmetic and the report built on it with small hand-worked lists. The first
// two tests cover the mean, deviation, relative spread and median; the third gives Check an
// engine's runs beside a twin's and expects the exact failing text, which is empty when the bar is
// met. The last covers the parser that turns a printed line into a name and its values. The tests
// share no state.
TEST(SpreadStats, MeanSampleDeviationAndRelativeSpread) {
  struct Case {
    const char* name;
    std::vector<double> values;
    double mean, stddev, percent;
  } cases[] = {
      {"none", {}, 0, 0, 0},
      {"one value has no spread", {5}, 5, 0, 0},
      // Deviations -1, 0, 1: squares 2 over n - 1 = 2 gives 1 (n would give 0.816).
      {"n - 1 in the deviation", {9, 10, 11}, 10, 1, 10},
      {"a zero mean gives no percentage", {-1, 1}, 0, 1.4142135623730951, 0},
      {"a negative mean counts by size", {-9, -10, -11}, -10, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const s::Spread got = s::SpreadOf(c.values);
    EXPECT_DOUBLE_EQ(got.mean, c.mean);
    EXPECT_DOUBLE_EQ(got.stddev, c.stddev);
    EXPECT_DOUBLE_EQ(got.relativePercent, c.percent);
  }
}

TEST(SpreadStats, MedianAndEachRunsDeviationFromIt) {
  // No values give 0, and an even count averages the two middle values: 1, 2, 3, 4 gives (2 + 3) /
  // 2 = 2.5.
  EXPECT_EQ(s::MedianOf({}), 0);
  EXPECT_EQ(s::MedianOf({3, 1, 2}), 2);
  EXPECT_EQ(s::MedianOf({4, 1, 3, 2}), 2.5);
  const std::vector<double> dev = s::DeviationsPercent({100, 110, 79, 100});
  ASSERT_EQ(dev.size(), 4u);
  EXPECT_NEAR(dev[1], 10, 1e-9);
  EXPECT_NEAR(dev[2], -21, 1e-9);
  // A median of zero yields zeros, one per run, instead of a division by zero.
  EXPECT_EQ(s::DeviationsPercent({0, 0}), (std::vector<double>{0, 0}));
}

// Two rules apply side by side. In the second case the deviations 0, 4, -4, 0 against 0, 1, -1, 0
// make the ratio 4.0, while a run 4 % off the median is not named; 6 % is.
TEST(SpreadReport, TheQuietMachineBar) {
  struct Case {
    const char* name;
    std::vector<double> engine, twin;
    const char* failing;
  } cases[] = {
      {"as steady as the twin", {100, 101, 99, 100}, {100, 101, 99, 100}, ""},
      {"wider than 1.5 times the twin",
       {100, 104, 96, 100},
       {100, 101, 99, 100},
       "spread 4.0x the twin's"},
      {"under 1 % passes beside a steadier twin",
       {1000, 1004, 996, 1000},
       {1000, 1000, 1000, 1001},
       ""},
      {"one cold run",
       {5752, 7240, 7241, 7239},
       {7240, 7250, 7230, 7240},
       "spread 96.1x the twin's, run 1 -21%"},
      {"a loaded machine: both swing, only the deviation shows",
       {100, 80, 100, 100},
       {100, 79, 100, 100},
       "run 2 -20%"},
      {"no twin: the deviations alone", {100, 100, 106}, {}, "run 3 +6%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s::Check(c.engine, c.twin), c.failing);
  }
}

TEST(SpreadReport, ValuesByRunLines) {
  std::string name;
  std::vector<double> values;
  // The name may itself contain spaces and digits, so the values are the last three words; the
  // carriage return must not spoil the final one.
  ASSERT_TRUE(s::ParseRunsLine("  RunTest cached x2   10.5 11 12.25\r", 3, &name, &values));
  EXPECT_EQ(name, "RunTest cached x2");
  EXPECT_EQ(values, (std::vector<double>{10.5, 11, 12.25}));
  EXPECT_FALSE(s::ParseRunsLine("LowMips 1 2", 3, &name, &values)) << "too few runs";
  EXPECT_FALSE(s::ParseRunsLine("1 2 3", 3, &name, &values)) << "no name";
  EXPECT_FALSE(s::ParseRunsLine("measuring time: 21.8 s in 3 runs", 3, &name, &values));
}
