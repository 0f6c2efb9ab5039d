// The histogram: bins merged into at most `bars` bars over the robust axis,
// edge counts for what lies outside it, three labelled ticks.
#include "web/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "web/html.h"
#include "store/types.h"

namespace korvane_server {
namespace {

constexpr double kWidth = 360;
constexpr double kHeight = 150;
constexpr double kLeft = 34;  // room for the "below" count
constexpr double kRight = 326;
constexpr double kTop = 20;
constexpr double kAxis = 112;  // the baseline of the bars
constexpr int kMinBins = 30;   // a narrow distribution is drawn on this many bins, centred

// The bin holding the value of the given rank (0-based) in ascending order.
int BinAtRank(const Bins& bins, int64_t rank) {
  for (const auto& [bin, count] : bins) {
    if (rank < count) return bin;
    rank -= count;
  }
  return bins.back().first;
}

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
  axis.lastBin = BinAtRank(bins, total - 1 - total / 100);
  for (const auto& [bin, count] : bins) {
    if (bin < axis.firstBin) axis.below += count;
    if (bin > axis.lastBin) axis.above += count;
  }
  return axis;
}

namespace {

// The bins shown and their bars: at least kMinBins bins, `per` bins a bar.
struct BarLayout {
  int first = 0, last = 0;  // bins on the axis
  int per = 1;              // bins a bar
  int barCount = 0;
  std::vector<int64_t> heights;  // results a bar
  int64_t total = 0;             // results in all bins
  // x of a value on the logarithmic axis, kept inside the plot.
  double XOf(double value) const {
    const double binsShown = static_cast<double>(barCount) * per;
    const double at = std::log(value) / std::log(1.01) - first;
    return kLeft + std::clamp(at / binsShown, 0.0, 1.0) * (kRight - kLeft);
  }
};

BarLayout LayoutOf(const Bins& bins, const ChartAxis& axis, int bars) {
  BarLayout l;
  l.first = axis.firstBin;
  l.last = axis.lastBin;
  if (l.last - l.first + 1 < kMinBins) {
    l.first -= (kMinBins - (l.last - l.first + 1)) / 2;
    l.last = l.first + kMinBins - 1;
  }
  const int span = l.last - l.first + 1;
  l.per = std::max(1, (span + bars - 1) / bars);
  l.barCount = (span + l.per - 1) / l.per;
  l.heights.assign(static_cast<std::size_t>(l.barCount), 0);
  for (const auto& [bin, count] : bins) {
    l.total += count;
    if (bin < l.first || bin > l.last) continue;
    l.heights[static_cast<std::size_t>((bin - l.first) / l.per)] += count;
  }
  return l;
}

std::string BarsSvg(const BarLayout& l, std::string_view unit) {
  const int64_t tallest =
      std::max<int64_t>(1, *std::max_element(l.heights.begin(), l.heights.end()));
  const double barWidth = (kRight - kLeft) / l.barCount;
  std::string svg;
  for (int i = 0; i < l.barCount; ++i) {
    const int64_t n = l.heights[static_cast<std::size_t>(i)];
    if (n == 0) continue;
    const double h =
        std::max(1.0, (kAxis - kTop) * static_cast<double>(n) / static_cast<double>(tallest));
    const double low = FigureBinLow(l.first + i * l.per);
    const double high = FigureBinLow(l.first + (i + 1) * l.per);
    svg += Format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#7A8CFF\">",
                  kLeft + i * barWidth, kAxis - h, std::max(1.0, barWidth - 1), h) +
           "<title>" + ValueText(low, unit) + " to " + ValueText(high, unit) + ": " + Results(n) +
           "</title></rect>";
  }
  return svg;
}

// What lies beyond the axis, counted at either edge.
std::string EdgesSvg(const ChartAxis& axis, const BarLayout& l, std::string_view unit) {
  std::string svg;
  if (axis.below > 0) {
    svg += "<text class=\"edge\" x=\"2\" y=\"" + Format("%.0f", kAxis - 4) +
           "\" font-size=\"10\" fill=\"#555\">&#8592;" + CountText(axis.below) + "<title>" +
           Results(axis.below) + " below " + ValueText(FigureBinLow(l.first), unit) +
           "</title></text>";
  }
  if (axis.above > 0) {
    svg += "<text class=\"edge\" x=\"" + Format("%.0f", kRight + 2) + "\" y=\"" +
           Format("%.0f", kAxis - 4) + "\" font-size=\"10\" fill=\"#555\">" +
           CountText(axis.above) + "&#8594;<title>" + Results(axis.above) + " above " +
           ValueText(FigureBinLow(l.last + 1), unit) + "</title></text>";
  }
  return svg;
}

// The axis: a baseline, ticks at both ends and in the middle, the unit.
std::string AxisSvg(const BarLayout& l, std::string_view unit) {
  std::string svg = Format(
      "<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"#222\" stroke-width=\"1\"/>",
      kLeft, kAxis, kRight, kAxis);
  const double ends[3] = {FigureBinLow(l.first),
                          std::sqrt(FigureBinLow(l.first) * FigureBinLow(l.last + 1)),
                          FigureBinLow(l.last + 1)};
  const char* anchors[3] = {"start", "middle", "end"};
  for (int i = 0; i < 3; ++i) {
    const double x = l.XOf(ends[i]);
    svg += Format("<line x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\" stroke=\"#222\"/>", x,
                  kAxis, x, kAxis + 4) +
           "<text class=\"tick\" x=\"" + Format("%.1f", x) + "\" y=\"" +
           Format("%.0f", kAxis + 16) + "\" font-size=\"11\" text-anchor=\"" + anchors[i] + "\">" +
           HtmlEscape(FigureText(ends[i])) + "</text>";
  }
  return svg + "<text class=\"unit\" x=\"" + Format("%.0f", (kLeft + kRight) / 2) + "\" y=\"" +
         Format("%.0f", kHeight - 4) + "\" font-size=\"11\" text-anchor=\"middle\">" +
         HtmlEscape(unit.empty() ? std::string("score") : std::string(unit)) +
         " (logarithmic scale)</text>";
}

// The results shown, each a red line, numbered when there are several.
std::string MarksSvg(const BarLayout& l, const std::vector<double>& marks, std::string_view unit) {
  std::string svg;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (!(marks[i] > 0)) continue;
    const double x = l.XOf(marks[i]);
    const std::string label = marks.size() > 1 ? std::to_string(i + 1) : std::string();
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
  return svg;
}

}  // namespace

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
  const BarLayout layout = LayoutOf(bins, axis, bars);
  svg += "<text x=\"" + Format("%.0f", kLeft) + "\" y=\"12\" font-size=\"11\">" +
         Results(layout.total) + "</text>";
  svg += BarsSvg(layout, unit);
  svg += EdgesSvg(axis, layout, unit);
  svg += AxisSvg(layout, unit);
  return svg + MarksSvg(layout, marks, unit) + "</svg>";
}

}  // namespace korvane_server
