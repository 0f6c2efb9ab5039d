// The histogram: bins merged into at most `bars` bars over the robust axis,
// edge counts for what lies outside it, three labelled ticks.
#include "svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "html.h"
#include "store.h"

namespace korvane_server {
namespace {

// Sizes are in viewBox units, which equal the drawn width and height. The plot is 292 wide and 92
// high, with a margin of 34 on both sides for the edge counts and room below the baseline for tick
// labels and the unit.
constexpr double kWidth = 360;
constexpr double kHeight = 150;
constexpr double kLeft = 34;  // room for the "below" count
constexpr double kRight = 326;
constexpr double kTop = 20;
constexpr double kAxis = 112;  // the baseline of the bars
constexpr int kMinBins = 30;   // a narrow distribution is drawn on this many bins, centred

// The bin holding the value of the given rank (0-based) in ascending order.
int BinAtRank(const Bins& bins, int64_t rank) {
  // With bins (10, 3) and (12, 5), rank 4 passes the first bin, becomes rank 1 and falls in bin
  // 12. This needs ascending bins.
  for (const auto& [bin, count] : bins) {
    if (rank < count) return bin;
    rank -= count;
  }
  // A rank beyond the total ends in the last bin; `bins` must not be empty.
  return bins.back().first;
}

// Every argument is a double, so formats may use only floating-point conversions; unused arguments
// are ignored. Output is cut at 199 characters, so texts of open length are appended outside it.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
  return buffer;
}

std::string ValueText(double value, std::string_view unit) {
  return HtmlEscape(FigureWithUnit(value, unit));
}

std::string Results(int64_t n) { return CountText(n) + (n == 1 ? " result" : " results"); }

}  // namespace

ChartAxis RobustAxis(const Bins& bins) {
  ChartAxis axis;
  if (bins.empty()) return axis;
  int64_t total = 0;
  for (const auto& b : bins) total += b.second;
  // A hundredth of the results may lie beyond either end.
  axis.firstBin = BinAtRank(bins, total / 100);
  // With 250 results the ranks are 2 and 247, leaving at most two results beyond either end. Below
  // 100 results the division gives 0 and the axis spans every bin.
  axis.lastBin = BinAtRank(bins, total - 1 - total / 100);
  for (const auto& [bin, count] : bins) {
    if (bin < axis.firstBin) axis.below += count;
    if (bin > axis.lastBin) axis.above += count;
  }
  return axis;
}

// Expects ascending bins and a positive `bars`, which is used as a divisor. The texts from callers
// are escaped before they enter the markup.
std::string DistributionSvg(const Bins& bins, const std::vector<double>& marks,
                            std::string_view unit, int bars) {
  std::string svg = Format(
      "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
      "viewBox=\"0 0 %.0f %.0f\" role=\"img\">",
      kWidth, kHeight, kWidth, kHeight);
  if (bins.empty()) {
    return svg + "<text x=\"10\" y=\"20\" font-size=\"12\">no results</text></svg>";
  }
  const ChartAxis axis = RobustAxis(bins);
  int first = axis.firstBin;
  int last = axis.lastBin;
  if (last - first + 1 < kMinBins) {
    // Ten bins from 100 to 109 become thirty from 90 to 119.
    first -= (kMinBins - (last - first + 1)) / 2;
    last = first + kMinBins - 1;
  }
  const int span = last - first + 1;
  // Both divisions round up: 101 bins on at most 30 bars give 4 bins a bar and 26 bars, the last
  // covering a single bin of the axis.
  const int per = std::max(1, (span + bars - 1) / bars);
  const int barCount = (span + per - 1) / per;
  std::vector<int64_t> heights(static_cast<std::size_t>(barCount), 0);
  int64_t total = 0;
  for (const auto& [bin, count] : bins) {
    total += count;
    if (bin < first || bin > last) continue;
    // Bins past the axis are in `total` but in no bar; the check above also keeps this index
    // within `heights`.
    heights[static_cast<std::size_t>((bin - first) / per)] += count;
  }
  // At least 1, since the bar heights are divided by it.
  const int64_t tallest = std::max<int64_t>(1, *std::max_element(heights.begin(), heights.end()));
  const double barWidth = (kRight - kLeft) / barCount;
  // x of a value on the logarithmic axis, kept inside the plot.
  const double binsShown = static_cast<double>(barCount) * per;
  // The base 1.01 must agree with the steps of FigureBin, or marks would drift from the bars.
  // Values must be positive for the logarithm; those outside the axis are pinned to its edge. With
  // `first` 90 and 30 bins shown, 1.01 to the power 105 lands halfway, at x 180.
  const auto xOf = [&](double value) {
    const double at = std::log(value) / std::log(1.01) - first;
    return kLeft + std::clamp(at / binsShown, 0.0, 1.0) * (kRight - kLeft);
  };

  svg += "<text x=\"" + Format("%.0f", kLeft) + "\" y=\"12\" font-size=\"11\">" + Results(total) +
         "</text>";
  for (int i = 0; i < barCount; ++i) {
    const int64_t n = heights[static_cast<std::size_t>(i)];
    if (n == 0) continue;
    // A count of 1 beside a tallest bar of 1000 would be 0.09 high; the minimum of 1 keeps it
    // visible.
    const double h =
        std::max(1.0, (kAxis - kTop) * static_cast<double>(n) / static_cast<double>(tallest));
    const double low = FigureBinLow(first + i * per);
    const double high = FigureBinLow(first + (i + 1) * per);
    // SVG's y grows downwards, so a bar starts at the baseline minus its height. One unit is taken
    // off the width as a gap.
    svg += Format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#7A8CFF\">",
                  kLeft + i * barWidth, kAxis - h, std::max(1.0, barWidth - 1), h) +
           "<title>" + ValueText(low, unit) + " to " + ValueText(high, unit) + ": " + Results(n) +
           "</title></rect>";
  }
  // What lies beyond the axis, counted at either edge.
  if (axis.below > 0) {
    svg += "<text class=\"edge\" x=\"2\" y=\"" + Format("%.0f", kAxis - 4) +
           "\" font-size=\"10\" fill=\"#555\">&#8592;" + CountText(axis.below) + "<title>" +
           Results(axis.below) + " below " + ValueText(FigureBinLow(first), unit) +
           "</title></text>";
  }
  if (axis.above > 0) {
    svg += "<text class=\"edge\" x=\"" + Format("%.0f", kRight + 2) + "\" y=\"" +
           Format("%.0f", kAxis - 4) + "\" font-size=\"10\" fill=\"#555\">" +
           CountText(axis.above) + "&#8594;<title>" + Results(axis.above) + " above " +
           ValueText(FigureBinLow(last + 1), unit) + "</title></text>";
  }
  // The axis: a baseline, ticks at both ends and in the middle, the unit.
  svg += Format(
      "<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"#222\" stroke-width=\"1\"/>",
      kLeft, kAxis, kRight, kAxis);
  // The geometric mean is the middle of a logarithmic axis: between 100 and 400 it is 200, not
  // 250. The right tick marks the end of the last bin, which lies short of the plot's edge when
  // the last bar is only partly used.
  const double ends[3] = {FigureBinLow(first),
                          std::sqrt(FigureBinLow(first) * FigureBinLow(last + 1)),
                          FigureBinLow(last + 1)};
  const char* anchors[3] = {"start", "middle", "end"};
  for (int i = 0; i < 3; ++i) {
    const double x = xOf(ends[i]);
    svg += Format("<line x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\" stroke=\"#222\"/>", x,
                  kAxis, x, kAxis + 4) +
           "<text class=\"tick\" x=\"" + Format("%.1f", x) + "\" y=\"" +
           Format("%.0f", kAxis + 16) + "\" font-size=\"11\" text-anchor=\"" + anchors[i] + "\">" +
           HtmlEscape(FigureText(ends[i])) + "</text>";
  }
  svg += "<text class=\"unit\" x=\"" + Format("%.0f", (kLeft + kRight) / 2) + "\" y=\"" +
         Format("%.0f", kHeight - 4) + "\" font-size=\"11\" text-anchor=\"middle\">" +
         HtmlEscape(unit.empty() ? std::string("score") : std::string(unit)) +
         " (logarithmic scale)</text>";
  for (std::size_t i = 0; i < marks.size(); ++i) {
    // Written as a negation so that NaN is skipped along with zero and negative marks.
    if (!(marks[i] > 0)) continue;
    const double x = xOf(marks[i]);
    // Numbers follow the position in `marks`, skipped ones included: of 0 and 50, the second is
    // still labelled 2.
    const std::string label = marks.size() > 1 ? std::to_string(i + 1) : std::string();
    // Drawn after the bars because SVG paints in document order, so the line stays on top.
    svg += Format(
               "<line class=\"this\" x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\" "
               "stroke=\"#E00000\" stroke-width=\"2\">",
               x, kTop - 2, x, kAxis) +
           "<title>" + (label.empty() ? "this result" : "result " + label) + ": " +
           ValueText(marks[i], unit) + "</title></line>";
    if (!label.empty()) {
      svg += "<text x=\"" + Format("%.1f", x + 2) + "\" y=\"" + Format("%.0f", kTop + 8) +
             "\" font-size=\"10\" fill=\"#E00000\">" + label + "</text>";
    }
  }
  return svg + "</svg>";
}

}  // namespace korvane_server
