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

// The bin holding the value of rank `rank` (0-based, ascending).
int BinAtRank(const std::vector<std::pair<int, int64_t>>& bins, int64_t rank) {
  for (const auto& [bin, count] : bins) {
    if (rank < count) return bin;
    rank -= count;
  }
  return bins.back().first;
}

}  // namespace

ChartBars LayOutBars(const std::vector<std::pair<int, int64_t>>& bins, double value, int bars) {
  ChartBars chart;
  const int own = FigureBin(value);
  int first = std::min(bins.front().first, own);
  int last = std::max(bins.back().first, own);
  if (last - first + 1 > bars) {
    int64_t total = 0;
    for (const auto& bin : bins) total += bin.second;
    const auto n = static_cast<double>(total - 1);
    const auto low = static_cast<int64_t>(std::ceil(0.01 * n));
    const auto high = std::max(low, static_cast<int64_t>(std::floor(0.99 * n)));
    first = BinAtRank(bins, low);
    last = BinAtRank(bins, high);
  }
  // A narrow distribution is drawn on at least `bars` bins, centred, so a
  // single bin shows as one narrow bar rather than the whole chart.
  if (last - first + 1 < bars) {
    first -= (bars - (last - first + 1)) / 2;
    last = first + bars - 1;
  }
  const int span = last - first + 1;
  chart.first = first;
  chart.per = std::max(1, (span + bars - 1) / bars);
  const int barCount = (span + chart.per - 1) / chart.per;
  chart.counts.assign(static_cast<std::size_t>(barCount), 0);
  const auto barOf = [&](int bin) {
    return std::clamp((bin - first) / chart.per, 0, barCount - 1);
  };
  for (const auto& [bin, count] : bins) {
    if (bin < first) chart.below += count;
    if (bin > last) chart.above += count;
    chart.counts[static_cast<std::size_t>(barOf(std::clamp(bin, first, last)))] += count;
  }
  chart.marker = barOf(std::clamp(own, first, last));
  return chart;
}

std::string DistributionSvg(const std::vector<std::pair<int, int64_t>>& bins, double value,
                            int bars) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
                    "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(kHeight) + "\" role=\"img\">";
  if (bins.empty()) return svg + "</svg>";
  const ChartBars chart = LayOutBars(bins, value, bars);
  const auto barCount = static_cast<int>(chart.counts.size());
  const int64_t tallest = *std::max_element(chart.counts.begin(), chart.counts.end());
  const double barWidth = static_cast<double>(kWidth) / barCount;
  char buffer[200];
  for (int i = 0; i < barCount; ++i) {
    const int64_t count = chart.counts[static_cast<std::size_t>(i)];
    if (count == 0) continue;
    const double h =
        std::max(1.0, (kHeight - 4) * static_cast<double>(count) / static_cast<double>(tallest));
    std::snprintf(buffer, sizeof buffer,
                  "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#7A8CFF\"/>",
                  i * barWidth, kHeight - h, std::max(1.0, barWidth - 1), h);
    svg += buffer;
  }
  // Values beyond the axis: counted at its edges.
  if (chart.below > 0) {
    std::snprintf(buffer, sizeof buffer,
                  "<text class=\"below\" x=\"1\" y=\"10\" font-size=\"9\">&lt;%lld</text>",
                  static_cast<long long>(chart.below));
    svg += buffer;
  }
  if (chart.above > 0) {
    std::snprintf(buffer, sizeof buffer,
                  "<text class=\"above\" x=\"%d\" y=\"10\" font-size=\"9\" "
                  "text-anchor=\"end\">%lld&gt;</text>",
                  kWidth - 1, static_cast<long long>(chart.above));
    svg += buffer;
  }
  const double x = (chart.marker + 0.5) * barWidth;
  std::snprintf(
      buffer, sizeof buffer,
      "<line class=\"this\" x1=\"%.1f\" y1=\"0\" x2=\"%.1f\" y2=\"%d\" stroke=\"#E00000\" "
      "stroke-width=\"2\"/>",
      x, x, kHeight);
  svg += buffer;
  return svg + "</svg>";
}

}  // namespace korvane_server
