// A group's median of one measure by month of receipt as a small SVG line
// chart: a value axis with round ticks and its unit, the months along the
// bottom with how many results each holds, an accessible name and
// description, and the same numbers as a table in a closed <details>.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/types.h"

namespace korvane_server {

struct TrendChart {
  std::string id;     // the svg element's, unique in the page
  std::string title;  // "CPU Integer of Intel P3: median by month"
  std::string_view unit;
  std::vector<TrendPoint> points;  // oldest first
};

// The svg and its table; for fewer than two months a sentence instead.
std::string TrendFigure(const TrendChart& chart);

}  // namespace korvane_server
