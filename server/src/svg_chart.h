// The distribution of one figure as a small SVG bar chart, with this
// result's value marked.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvane_server {

// `bins` are (bin, count) on the store's 1 % logarithmic scale, ascending;
// adjacent bins are merged into at most `bars` bars. The marker sits at
// `value`'s place on the same scale.
std::string DistributionSvg(const std::vector<std::pair<int, int64_t>>& bins, double value,
                            int bars = 30);

}  // namespace korvane_server
