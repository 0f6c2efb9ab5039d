// A distribution as an SVG histogram on a logarithmic value axis (the bins
// of FigureBin): a count axis and a value axis with round ticks and units,
// the median and the results shown marked and labelled, what lies beyond
// the robust axis counted at its edges, an accessible name and description,
// and the same numbers as a table a touch or screen-reader user can open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane_server {

using Bins = std::vector<std::pair<int, int64_t>>;  // (bin, count), ascending

// Where a chart's axis runs: from the bin of the 1st to the bin of the
// 99th percentile, so one extreme value cannot flatten the rest; the
// results outside are counted at the edges.
struct ChartAxis {
  int firstBin = 0;
  int lastBin = 0;
  int64_t below = 0;  // results in bins before firstBin
  int64_t above = 0;  // after lastBin
};
ChartAxis RobustAxis(const Bins& bins);

// A value marked on a chart: a result shown ("this result", or its number
// in a comparison).
struct ChartMark {
  ChartMark(double value, std::string label, std::string name = std::string())
      : value(value), label(std::move(label)), name(std::move(name)) {}
  double value;       // 0 or less: not measured, not drawn
  std::string label;  // above the plot: "this result", "2"
  std::string name;   // in its tooltip and the description, "result 2"; the label when empty
  const std::string& Name() const { return name.empty() ? label : name; }
};

struct Chart {
  std::string id;     // the svg element's, unique in the page
  std::string title;  // what the chart shows, "CPU Integer of all results"
  std::string_view unit;
  Bins bins;
  double binScale = 1;  // a bin's edges are FigureBinLow(bin) times this (Standing::binScale)
  std::optional<double> median;
  bool medianFromBins = false;  // BinMedian's: said to be within 0.5 %
  std::vector<ChartMark> marks;
  int bars = 40;  // the most bars drawn
};

// A readable round value near `rough`: 1, 2, 2.5 or 5 times a power of ten.
double RoundStep(double rough);

// Round values between `low` and `high` for a logarithmic axis: steps of a
// round size when the range is narrow, 1-2-5 in each decade when it is wide.
std::vector<double> RoundTicks(double low, double high);

// One bar's content, as its tooltip and the table say it.
struct ChartBar {
  double from = 0, to = 0;  // the bins that hold its results: from <= value < to
  int64_t count = 0;
};

// The bars drawn for `chart` (empty bars included), left to right.
std::vector<ChartBar> ChartBars(const Chart& chart);

// The svg element.
std::string DistributionSvg(const Chart& chart);

// The chart's numbers as a table inside a closed <details>.
std::string DistributionNumbers(const Chart& chart);

// "higher is better" for every measure: each is a rate or a score.
std::string_view BetterDirection(int measure);

}  // namespace korvane_server
