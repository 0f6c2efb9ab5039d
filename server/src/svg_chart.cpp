// Bars on a logarithmic axis (the bins already are), scaled to the tallest.
#include "svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "store.h"

namespace korvane_server {
namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 48;

}  // namespace

std::string DistributionSvg(const std::vector<std::pair<int, int64_t>>& bins, double value,
                            int bars) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
                    "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(kHeight) + "\" role=\"img\">";
  if (bins.empty()) return svg + "</svg>";
  const int own = FigureBin(value);
  int first = std::min(bins.front().first, own);
  int last = std::max(bins.back().first, own);
  // A narrow distribution is drawn on at least `bars` bins, centred, so a
  // single bin shows as one narrow bar rather than the whole chart.
  if (last - first + 1 < bars) {
    first -= (bars - (last - first + 1)) / 2;
    last = first + bars - 1;
  }
  const int span = last - first + 1;
  const int per = std::max(1, (span + bars - 1) / bars);
  const int barCount = (span + per - 1) / per;
  std::vector<int64_t> heights(static_cast<std::size_t>(barCount), 0);
  for (const auto& [bin, count] : bins)
    heights[static_cast<std::size_t>((bin - first) / per)] += count;
  const int64_t tallest = *std::max_element(heights.begin(), heights.end());
  const double barWidth = static_cast<double>(kWidth) / barCount;
  char buffer[160];
  for (int i = 0; i < barCount; ++i) {
    if (heights[static_cast<std::size_t>(i)] == 0) continue;
    const double h =
        std::max(1.0, (kHeight - 4) * static_cast<double>(heights[static_cast<std::size_t>(i)]) /
                          static_cast<double>(tallest));
    std::snprintf(buffer, sizeof buffer,
                  "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#7A8CFF\"/>",
                  i * barWidth, kHeight - h, std::max(1.0, barWidth - 1), h);
    svg += buffer;
  }
  const double x = ((own - first) / per + 0.5) * barWidth;
  std::snprintf(
      buffer, sizeof buffer,
      "<line class=\"this\" x1=\"%.1f\" y1=\"0\" x2=\"%.1f\" y2=\"%d\" stroke=\"#E00000\" "
      "stroke-width=\"2\"/>",
      x, x, kHeight);
  svg += buffer;
  return svg + "</svg>";
}

}  // namespace korvane_server
