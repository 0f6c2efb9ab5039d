// The overall score worked by hand: the reference machine, a machine twice
// as fast, fewer areas, an area's figures combined, and no figures at all.
#include "store/score.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane_server {
namespace {

using Figures14 = std::array<std::optional<double>, kFigureCount>;

Figures14 ReferenceTimes(double factor) {
  Figures14 f;
  for (std::size_t i = 0; i < kFigureCount; ++i) f[i] = ReferenceFigures()[i] * factor;
  return f;
}

TEST(Score, TheReferenceMachineScoresExactlyItsDefinedValue) {
  const Score s = ScoreOf(ReferenceTimes(1));
  ASSERT_TRUE(s.overall);
  EXPECT_EQ(*s.overall, kReferenceScore);  // exactly, not nearly
  EXPECT_EQ(s.areasMeasured, kAreaCount);
  for (const auto& area : s.areas) EXPECT_EQ(area, kReferenceScore);
}

TEST(Score, TwiceAsFastEverywhereScoresTwice) {
  const Score s = ScoreOf(ReferenceTimes(2));
  EXPECT_DOUBLE_EQ(*s.overall, 2 * kReferenceScore);
  for (const auto& area : s.areas) EXPECT_DOUBLE_EQ(*area, 2 * kReferenceScore);
}

TEST(Score, HandWorkedCases) {
  const auto& ref = ReferenceFigures();
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> figures;  // figure, times the reference
    int areas;
    double overall;
    double cpu;  // 0: no CPU sub-score
  };
  const Case cases[] = {
      // CPU weighs 0.30 and disk 0.15: 1000 * 2^(0.30 / 0.45).
      {"two areas of six", {{0, 2}, {1, 2}, {6, 1}, {7, 1}}, 2, 1000 * std::pow(2, 2.0 / 3), 2000},
      // Within an area, the geometric mean of its figures: sqrt(4 * 1).
      {"an area's figures", {{0, 4}, {1, 1}}, 1, 2000, 2000},
      // Memory alone at half the reference.
      {"one area, slower", {{5, 0.5}}, 1, 500, 0},
      // Both disk figures and the CPU's five at 10 and 0.1: they cancel.
      {"fast and slow cancel", {{0, 10}, {8, 0.1}, {6, 10}, {7, 0.1}}, 2, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Figures14 f;
    for (const auto& [i, times] : c.figures) f[static_cast<std::size_t>(i)] = ref[i] * times;
    const Score s = ScoreOf(f);
    EXPECT_EQ(s.areasMeasured, c.areas);
    ASSERT_TRUE(s.overall);
    EXPECT_NEAR(*s.overall, c.overall, 1e-9 * c.overall);
    if (c.cpu > 0) {
      ASSERT_TRUE(s.areas[static_cast<std::size_t>(Area::kCpu)]);
      EXPECT_NEAR(*s.areas[static_cast<std::size_t>(Area::kCpu)], c.cpu, 1e-9 * c.cpu);
    } else {
      EXPECT_FALSE(s.areas[static_cast<std::size_t>(Area::kCpu)]);
    }
  }
}

TEST(Score, NoFiguresNoScore) {
  const Score s = ScoreOf(Figures14{});
  EXPECT_FALSE(s.overall);
  EXPECT_EQ(s.areasMeasured, 0);
}

TEST(Score, MeasuresAreNamedInAddressesAndShownInOneOrder) {
  EXPECT_EQ(MeasureByKey("score"), kScoreMeasure);
  EXPECT_EQ(MeasureByKey("icpu"), 8);
  EXPECT_EQ(MeasureByKey("Score"), std::nullopt);
  std::array<int, kMeasureCount> seen{};
  for (int m : MeasureOrder()) ++seen[static_cast<std::size_t>(m)];
  for (int n : seen) EXPECT_EQ(n, 1);  // every measure exactly once
}

// A sub-score of one figure is that figure scaled, exactly as ScoreOf
// makes it; one of several figures, a figure and the score are no alias.
TEST(Score, ASubScoreOfOneFigureIsThatFigureScaled) {
  const struct {
    int measure;
    int figure;  // -1: no alias
  } cases[] = {{AreaMeasure(Area::kVideo2d), 2},
               {AreaMeasure(Area::kOpenGl), 4},
               {AreaMeasure(Area::kMemory), 5},
               {AreaMeasure(Area::kCpu), -1},
               {AreaMeasure(Area::kDirect3d), -1},
               {AreaMeasure(Area::kDisk), -1},
               {kScoreMeasure, -1},
               {0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(MeasureKey(c.measure));
    const auto alias = AliasOf(c.measure);
    ASSERT_EQ(alias.has_value(), c.figure >= 0);
    if (!alias) continue;
    EXPECT_EQ(alias->figure, c.figure);
    std::array<std::optional<double>, kFigureCount> figures{};
    figures[static_cast<std::size_t>(c.figure)] = 123.25;
    const auto area = *AreaOfMeasure(c.measure);
    EXPECT_NEAR(*ScoreOf(figures).areas[static_cast<std::size_t>(area)], 123.25 * alias->scale,
                1e-9);
  }
}

}  // namespace
}  // namespace korvane_server
