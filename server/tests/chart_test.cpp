// The charts people read: bars that say what they hold, round ticks, labels
// that never cover each other, what lies beyond the axis counted once, an
// accessible name, and the monthly medians' line.
#include <gtest/gtest.h>

#include <regex>

#include "store/types.h"
#include "web/svg_chart.h"
#include "web/trend_chart.h"

namespace korvane_server {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

Chart ChartOf(Bins bins, std::vector<ChartMark> marks = {}, std::optional<double> median = {}) {
  Chart c;
  c.id = "c-test";
  c.title = "CPU Integer of all results";
  c.unit = "MIPS";
  c.bins = std::move(bins);
  c.marks = std::move(marks);
  c.median = median;
  return c;
}

TEST(DistributionSvg, OneExtremeValueDoesNotFlattenTheChartAndIsCountedAtTheEdge) {
  // 999 results around 100 (bins 460 .. 469) and one forged 1E+30.
  Bins bins;
  for (int b = 460; b < 470; ++b) bins.emplace_back(b, b == 465 ? 900 : 11);
  bins.emplace_back(FigureBin(1e30), 1);
  const Chart chart = ChartOf(bins, {{100.0, "1"}, {1e30, "2"}}, 100.0);
  const std::string svg = DistributionSvg(chart);
  // Ten bars on 30 bins centred on them, each with its title; the plot's own rect.
  EXPECT_EQ(Occurrences(svg, "<rect"), 11u);
  EXPECT_NE(svg.find("1 above &#8594;<title>1 result above "), std::string::npos);
  EXPECT_NE(svg.find("MIPS, logarithmic scale; higher is better"), std::string::npos);
  EXPECT_EQ(Occurrences(svg, "<line class=\"this\""), 2u);
  EXPECT_EQ(Occurrences(svg, "<line class=\"median\""), 1u);
  // The extreme mark stands at the right edge, its label pointing beyond it.
  EXPECT_NE(svg.find("x1=\"350.0\" y1=\"24.0\""), std::string::npos);
  EXPECT_NE(svg.find(">2\xE2\x86\x92</text>"), std::string::npos);
  // Named and described for screen readers: the title and description it points to.
  EXPECT_NE(svg.find("role=\"img\" aria-label=\"CPU Integer of all results\"><title>CPU "
                     "Integer of all results</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("<desc>1,000 results. Median 100 MIPS. 1: 100 MIPS. 2: 1e+30 MIPS."),
            std::string::npos);
}

TEST(DistributionSvg, EveryResultIsInABarOrCountedAtAnEdgeOnce) {
  // A narrow distribution is widened to 30 bins, which then draws some of
  // what the robust axis left out: those must not be counted again.
  const std::vector<Bins> cases = {
      {{100, 1}, {200, 980}, {201, 10}, {300, 9}},
      {{-5, 1}, {0, 50}, {900, 1}},
      {{7, 3}},
      {{10, 5}, {12, 500}, {14, 480}, {40, 7}, {41, 8}},
  };
  for (const Bins& bins : cases) {
    int64_t total = 0, drawn = 0;
    for (const auto& b : bins) total += b.second;
    const Chart chart = ChartOf(bins);
    const std::string numbers = DistributionNumbers(chart);
    // The table's last column: every bar and both edges.
    const std::regex count("<td class=num>([0-9,]+)</td></tr>");
    for (auto it = std::sregex_iterator(numbers.begin(), numbers.end(), count);
         it != std::sregex_iterator(); ++it) {
      std::string n = (*it)[1];
      n.erase(std::remove(n.begin(), n.end(), ','), n.end());
      drawn += std::stoll(n);
    }
    SCOPED_TRACE(numbers);
    EXPECT_EQ(drawn, total);
  }
}

TEST(DistributionSvg, ABarsRangeIsTheBinsThatHoldItsResults) {
  // 100 bins on 40 bars: three bins a bar. The first bar holds bin 0 only,
  // the second bins 4 and 5; an empty bar keeps its share of the axis.
  Bins bins = {{0, 2}, {4, 1}, {5, 1}};
  for (int b = 6; b < 100; b += 3) bins.emplace_back(b, 1);
  const auto bars = ChartBars(ChartOf(bins));
  ASSERT_GE(bars.size(), 3u);
  EXPECT_EQ(bars[0].count, 2);
  EXPECT_DOUBLE_EQ(bars[0].from, FigureBinLow(0));
  EXPECT_DOUBLE_EQ(bars[0].to, FigureBinLow(1));
  EXPECT_EQ(bars[1].count, 2);
  EXPECT_DOUBLE_EQ(bars[1].from, FigureBinLow(4));
  EXPECT_DOUBLE_EQ(bars[1].to, FigureBinLow(6));
  const std::string svg = DistributionSvg(ChartOf(bins));
  EXPECT_NE(svg.find("<title>1 MIPS to under 1.01 MIPS: 2 results</title>"), std::string::npos);
}

// A sub-score drawn from its figure's bins: the same bars, their edges and
// the axis times the scale, and a value times the scale where the value was.
TEST(DistributionSvg, BinsOfAScaledMeasureAreDrawnAtTheirScaledValues) {
  const Bins bins = {{0, 2}, {70, 3}, {140, 1}};
  Chart plain = ChartOf(bins, {{FigureBinLow(70) * 1.004, "this result"}});
  Chart scaled = ChartOf(bins, {{FigureBinLow(70) * 1.004 * 50, "this result"}});
  scaled.binScale = 50;
  const auto bars = ChartBars(plain), scaledBars = ChartBars(scaled);
  ASSERT_EQ(bars.size(), scaledBars.size());
  for (std::size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(scaledBars[i].count, bars[i].count);
    EXPECT_DOUBLE_EQ(scaledBars[i].from, bars[i].from * 50);
    EXPECT_DOUBLE_EQ(scaledBars[i].to, bars[i].to * 50);
  }
  const std::string svg = DistributionSvg(scaled);
  EXPECT_NE(svg.find("The axis runs from 50 MIPS to"), std::string::npos) << svg;
  // The mark stands where the unscaled one does.
  const std::regex mark("<line class=\"this\" x1=\"([0-9.]+)\"");
  std::smatch a, b;
  const std::string plainSvg = DistributionSvg(plain);
  ASSERT_TRUE(std::regex_search(plainSvg, a, mark));
  ASSERT_TRUE(std::regex_search(svg, b, mark));
  EXPECT_EQ(a[1], b[1]);
}

TEST(RoundTicks, AreRoundAndInsideTheAxis) {
  struct Case {
    double low, high;
    std::vector<double> want;
  };
  const Case cases[] = {
      {755.2, 2002, {1000, 1500, 2000}},            // narrow: steps of 500
      {191.3, 2542, {200, 500, 1000, 2000}},        // wide: 1-2-5 each decade
      {62.76, 131.1, {80, 100, 120}},               // steps of 20
      {0.95, 1.05, {0.95, 0.975, 1, 1.025, 1.05}},  // steps of 0.025
      {3, 30000, {5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    const auto ticks = RoundTicks(c.low, c.high);
    ASSERT_EQ(ticks.size(), c.want.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.want[i], 1e-9);
  }
}

TEST(DistributionSvg, LabelsAboveThePlotNeverCoverEachOther) {
  // Four results at one value and the median beside them, then two at the
  // left edge: each label's box must be clear of every other in its row.
  Bins bins;
  for (int b = 400; b < 500; ++b) bins.emplace_back(b, 10);
  const double v = FigureBinLow(450);
  const Chart chart = ChartOf(
      bins, {{v, "1"}, {v, "2"}, {v * 1.001, "3"}, {v, "4"}, {0.001, "5"}, {0.002, "6"}}, v);
  const std::string svg = DistributionSvg(chart);
  const std::regex label("<text class=\"label\" x=\"([0-9.]+)\" y=\"([0-9.]+)\"[^>]*>([^<]+)<");
  struct Box {
    double left, right, y;
  };
  std::vector<Box> boxes;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label); it != std::sregex_iterator();
       ++it) {
    const double left = std::stod((*it)[1]);
    // At most 0.6 em a character at 10 units (arrows count as three bytes).
    const double width = static_cast<double>((*it)[3].length()) * 6;
    boxes.push_back({left, left + width, std::stod((*it)[2])});
  }
  ASSERT_EQ(boxes.size(), 7u);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_GE(boxes[i].left, 0);
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      if (boxes[i].y != boxes[j].y) continue;
      const bool clear = boxes[i].right <= boxes[j].left + 4 || boxes[j].right <= boxes[i].left + 4;
      EXPECT_TRUE(clear) << "labels " << i << " and " << j;
    }
  }
}

TEST(TrendFigure, DrawsTheMonthsWithTheirCountsOrSaysWhyNot) {
  TrendChart chart{"t-dhrys",
                   "CPU Integer of P3: median by month",
                   "MIPS",
                   {{"2026-01", 1200, 400}, {"2026-02", 3, 410.5}, {"2026-03", 1, 390}}};
  const std::string svg = TrendFigure(chart);
  EXPECT_EQ(Occurrences(svg, "<circle"), 3u);
  EXPECT_NE(svg.find("id=\"t-dhrys\""), std::string::npos);
  EXPECT_NE(svg.find("aria-label=\"CPU Integer of P3: median by month\""), std::string::npos);
  EXPECT_NE(svg.find("Median by month: 2026-01: 400 MIPS (1,200 results); 2026-02: 410.5 MIPS "
                     "(3 results); 2026-03: 390 MIPS (1 result)."),
            std::string::npos);
  EXPECT_NE(svg.find("<td>2026-02</td><td class=num>410.5 MIPS</td><td class=num>3</td>"),
            std::string::npos);
  chart.points.resize(1);
  EXPECT_NE(TrendFigure(chart).find("All of them arrived in 2026-01"), std::string::npos);
  EXPECT_EQ(TrendFigure(chart).find("<svg"), std::string::npos);
}

}  // namespace
}  // namespace korvane_server
