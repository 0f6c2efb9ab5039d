// The distribution of one figure as a small SVG bar chart, with this
// result's value marked.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvane_server {

// How the bins fall on the chart's bars.
struct ChartBars {
  int first = 0;                 // the first bin of the axis
  int per = 1;                   // bins a bar
  std::vector<int64_t> counts;   // values a bar, the outliers in the edge bars
  int64_t below = 0, above = 0;  // outliers: values left and right of the axis
  int marker = 0;                // the bar of the marked value (at an edge when outside)
};

// `bins` are (bin, count) on the store's 1 % logarithmic scale, ascending.
// When every bin and the value fit on `bars` bars, each has its own, centred;
// otherwise the axis spans the 1st to the 99th percentile (leaving out at
// least the lowest and the highest value), adjacent bins are merged into at
// most `bars` bars, and the values beyond it are drawn in the edge bars and
// counted, so that one extreme value cannot flatten the chart.
ChartBars LayOutBars(const std::vector<std::pair<int, int64_t>>& bins, double value, int bars);

std::string DistributionSvg(const std::vector<std::pair<int, int64_t>>& bins, double value,
                            int bars = 30);

}  // namespace korvane_server
