// The line of monthly medians on a linear axis padded to round values, the
// month and result count under each point that has room for them.
#include "web/trend_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "web/html.h"
#include "web/svg_chart.h"

namespace korvane_server {
namespace {

constexpr double kWidth = 360;
constexpr double kHeight = 160;
constexpr double kLeft = 50;
constexpr double kRight = 336;
constexpr double kTop = 12;
constexpr double kBase = 108;
constexpr double kLabelGap = 52;  // the least room between two months' labels
// Dark blue: over 7:1 against the white plot.
constexpr char kLineColour[] = "#1F3FBF";

std::string Num(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

// Whole numbers for the svg element's own width and height.
std::string Int(double v) { return std::to_string(static_cast<long long>(v)); }

std::string Results(int64_t n) { return CountText(n) + (n == 1 ? " result" : " results"); }

// The medians by month as a table, for those who do not see the chart.
std::string TrendNumbers(const TrendChart& c) {
  std::string table =
      "<details class=numbers><summary>The numbers</summary><table class=bins><tr><th "
      "scope=col>Month</th><th scope=col class=num>Median</th><th scope=col "
      "class=num>Results</th></tr>";
  for (const TrendPoint& p : c.points) {
    table += "<tr><td>" + p.month + "</td><td class=num>" +
             HtmlEscape(FigureWithUnit(p.median, c.unit)) + "</td><td class=num>" +
             CountText(p.count) + "</td></tr>";
  }
  return table + "</table></details>";
}

}  // namespace

std::string TrendFigure(const TrendChart& c) {
  if (c.points.size() < 2) {
    return "<p class=note>" +
           (c.points.empty() ? std::string("No results yet.")
                             : "All of them arrived in " + c.points.front().month +
                                   "; the medians by month show once a second month has results.") +
           "</p>";
  }
  double low = c.points.front().median, high = low;
  for (const TrendPoint& p : c.points) {
    low = std::min(low, p.median);
    high = std::max(high, p.median);
  }
  // The axis spans at least 10 % around the middle, so that a change of a
  // percent does not look like a leap.
  const double middle = (low + high) / 2;
  low = std::min(low, middle * 0.95);
  high = std::max(high, middle * 1.05);
  const double step = RoundStep((high - low) / 3);
  low = std::floor(low / step) * step;
  high = std::ceil(high / step) * step;
  const auto yOf = [&](double v) { return kBase - (kBase - kTop) * (v - low) / (high - low); };
  const double dx = (kRight - kLeft) / static_cast<double>(c.points.size() - 1);
  const auto xOf = [&](std::size_t i) { return kLeft + dx * static_cast<double>(i); };

  std::string desc;
  for (const TrendPoint& p : c.points) {
    desc += (desc.empty() ? "" : "; ") + p.month + ": " +
            HtmlEscape(FigureWithUnit(p.median, c.unit)) + " (" + Results(p.count) + ")";
  }
  std::string svg = "<svg class=\"trend\" id=\"" + c.id +
                    "\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Int(kWidth) +
                    "\" height=\"" + Int(kHeight) + "\" viewBox=\"0 0 " + Num(kWidth) + " " +
                    Num(kHeight) + "\" role=\"img\" aria-label=\"" + HtmlEscape(c.title) +
                    "\"><title>" + HtmlEscape(c.title) + "</title><desc>Median by month: " + desc +
                    ".</desc><rect x=\"0\" y=\"0\" width=\"" + Num(kWidth) + "\" height=\"" +
                    Num(kHeight) + "\" fill=\"#FFFFFF\"/>";
  for (double v = low; v <= high + step * 1e-6; v += step) {
    const double y = yOf(v);
    svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(kRight) +
           "\" y2=\"" + Num(y) + "\" stroke=\"#E2E2E2\"/><text x=\"" + Num(kLeft - 4) + "\" y=\"" +
           Num(y + 3.5) + "\" font-size=\"10\" text-anchor=\"end\">" + HtmlEscape(FigureText(v)) +
           "</text>";
  }
  svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kBase) + "\" x2=\"" + Num(kRight) +
         "\" y2=\"" + Num(kBase) + "\" stroke=\"#222222\"/>";
  std::string line, marks;
  double lastLabel = -1e9;
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    const TrendPoint& p = c.points[i];
    const double x = xOf(i), y = yOf(p.median);
    line += (line.empty() ? "" : " ") + Num(x) + "," + Num(y);
    marks += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"3\" fill=\"" + kLineColour +
             "\"><title>" + p.month + ": median " + HtmlEscape(FigureWithUnit(p.median, c.unit)) +
             " of " + Results(p.count) + "</title></circle>";
    // Labels where they fit, always the last month's.
    const bool last = i + 1 == c.points.size();
    if (x - lastLabel >= kLabelGap && (last || xOf(c.points.size() - 1) - x >= kLabelGap)) {
      lastLabel = x;
      const double at = std::clamp(x, 24.0, kWidth - 24);  // half a label from either side
      marks += "<text x=\"" + Num(at) + "\" y=\"" + Num(kBase + 14) +
               "\" font-size=\"10\" text-anchor=\"middle\">" + p.month + "</text><text x=\"" +
               Num(at) + "\" y=\"" + Num(kBase + 26) +
               "\" font-size=\"9.5\" text-anchor=\"middle\" fill=\"#444444\">" +
               CountText(p.count) + "</text>";
    }
  }
  // The line first, so its points lie over it.
  svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"" + kLineColour +
         "\" stroke-width=\"2\"/>" + marks;
  svg += "<text x=\"" + Num((kLeft + kRight) / 2) + "\" y=\"" + Num(kHeight - 6) +
         "\" font-size=\"10.5\" text-anchor=\"middle\">median " +
         HtmlEscape(c.unit.empty() ? std::string("score") : std::string(c.unit)) +
         " by month (results under each); higher is better</text></svg>";

  return svg + TrendNumbers(c);
}

}  // namespace korvane_server
