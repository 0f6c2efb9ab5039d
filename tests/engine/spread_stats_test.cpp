// The spread tool's statistics: mean, sample standard deviation (n - 1) and
// relative spread, with the degenerate inputs.
#include <gtest/gtest.h>

#include "spread_stats.h"

namespace s = korvane::spread;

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
