// A distribution as an SVG histogram on a logarithmic axis (the bins of
// FigureBin), with its axis labelled in the figure's unit, the count of
// results, marks for the results shown and a title on every bar.
#pragma once

#include <cstdint>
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

// `marks` are the values of the results shown (drawn as lines of class
// "this", numbered when there are several); `bars` the most bars drawn.
std::string DistributionSvg(const Bins& bins, const std::vector<double>& marks,
                            std::string_view unit, int bars = 40);

}  // namespace korvane_server
