// The histogram: bins merged into at most `bars` bars over the robust axis,
// a count axis on the left, round value ticks, the median and the marks
// labelled above the plot in rows that do not overlap, edge counts below.
#include "web/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "web/html.h"
#include "store/types.h"

namespace korvane_server {
namespace {

// The drawing's own units; the page scales it to the width it has.
constexpr double kWidth = 360;
constexpr double kHeight = 196;
constexpr double kLeft = 46;     // room for the count axis' labels
constexpr double kRight = 350;   // room for a tick label's half
constexpr double kTop = 30;      // two rows of labels above the plot
constexpr double kBase = 142;    // the baseline of the bars
constexpr int kMinBins = 30;     // a narrow distribution is drawn on this many bins, centred
constexpr double kTickGap = 46;  // the least room between two value labels

// Colours chosen for contrast of at least 3:1: bars against the white
// plot and the cells around it, marks and the median against the bars.
constexpr char kBarColour[] = "#7383F5";
constexpr char kMarkColour[] = "#6E0000";
constexpr char kMedianColour[] = "#1A1A1A";

int BinAtRank(const Bins& bins, int64_t rank) {
  for (const auto& [bin, count] : bins) {
    if (rank < count) return bin;
    rank -= count;
  }
  return bins.back().first;
}

std::string Num(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

// Whole numbers for the svg element's own width and height.
std::string Int(double v) { return std::to_string(static_cast<long long>(v)); }

std::string Results(int64_t n) { return CountText(n) + (n == 1 ? " result" : " results"); }

std::string WithUnit(double value, std::string_view unit) {
  return HtmlEscape(FigureWithUnit(value, unit));
}

// The bins drawn: the robust axis, widened to kMinBins around its middle.
// What lies outside it is counted at its edges (a widened span draws some
// of what the robust axis leaves out).
struct Span {
  int first = 0, last = 0, per = 1, bars = 0;
  int64_t below = 0, above = 0;
};
Span SpanOf(const Chart& c) {
  const ChartAxis axis = RobustAxis(c.bins);
  Span s{axis.firstBin, axis.lastBin, 1, 0};
  if (s.last - s.first + 1 < kMinBins) {
    s.first -= (kMinBins - (s.last - s.first + 1)) / 2;
    s.last = s.first + kMinBins - 1;
  }
  const int span = s.last - s.first + 1;
  s.per = std::max(1, (span + c.bars - 1) / std::max(1, c.bars));
  s.bars = (span + s.per - 1) / s.per;
  for (const auto& [bin, count] : c.bins) {
    if (bin < s.first) s.below += count;
    if (bin > s.last) s.above += count;
  }
  return s;
}

// A text's width in the drawing's units at the given font size (Arial's
// digits are about 0.56 em wide).
double TextWidth(const std::string& text, double size) {
  return static_cast<double>(text.size()) * size * 0.58;
}

struct Label {
  double x = 0;  // where the mark is
  std::string text;
  std::string colour;
  int row = 0;
  double left = 0;  // where the text starts
};

// Labels above the plot in two rows; one that would overlap the one before
// in both rows moves right, so no two ever cover each other.
void PlaceLabels(std::vector<Label>& labels) {
  std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.x < b.x; });
  double end[2] = {-1e9, -1e9};
  for (Label& l : labels) {
    const double w = TextWidth(l.text, 10);
    double left = std::clamp(l.x - w / 2, 0.0, kWidth - w);
    int row = left >= end[0] + 3 ? 0 : (left >= end[1] + 3 ? 1 : -1);
    if (row < 0) {
      row = end[0] <= end[1] ? 0 : 1;
      left = end[row] + 3;
    }
    l.row = row;
    l.left = left;
    end[row] = left + w;
  }
}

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

double RoundStep(double rough) {
  if (!(rough > 0)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double m : {1.0, 2.0, 2.5, 5.0}) {
    if (m * power >= rough * 0.999) return m * power;
  }
  return 10 * power;
}

std::vector<double> RoundTicks(double low, double high) {
  std::vector<double> ticks;
  if (!(low > 0) || !(high > low)) return ticks;
  if (high / low >= 8) {
    // Wide: 1, 2 and 5 of each decade.
    for (double decade = std::pow(10.0, std::floor(std::log10(low))); decade <= high;
         decade *= 10) {
      for (const double m : {1.0, 2.0, 5.0}) {
        const double v = m * decade;
        if (v >= low * 0.9999 && v <= high * 1.0001) ticks.push_back(v);
      }
    }
    return ticks;
  }
  const double step = RoundStep((high - low) / 4);
  for (double k = std::ceil(low / step - 1e-9); k * step <= high * (1 + 1e-9); k += 1) {
    ticks.push_back(k * step);
  }
  return ticks;
}

std::vector<ChartBar> ChartBars(const Chart& c) {
  std::vector<ChartBar> bars;
  if (c.bins.empty()) return bars;
  const Span s = SpanOf(c);
  bars.resize(static_cast<std::size_t>(s.bars));
  std::vector<std::pair<int, int>> held(bars.size(), {INT32_MAX, INT32_MIN});
  for (const auto& [bin, count] : c.bins) {
    if (bin < s.first || bin > s.last || count <= 0) continue;
    const auto i = static_cast<std::size_t>((bin - s.first) / s.per);
    bars[i].count += count;
    held[i].first = std::min(held[i].first, bin);
    held[i].second = std::max(held[i].second, bin);
  }
  for (std::size_t i = 0; i < bars.size(); ++i) {
    // A bar with results spans the bins that hold them, so its range says
    // no more than what it holds; an empty one spans its share of the axis.
    const int from = bars[i].count > 0 ? held[i].first : s.first + static_cast<int>(i) * s.per;
    const int to = bars[i].count > 0 ? held[i].second : std::min(s.last, from + s.per - 1);
    bars[i].from = FigureBinLow(from) * c.binScale;
    bars[i].to = FigureBinLow(to + 1) * c.binScale;
  }
  return bars;
}

namespace {

// Where values and counts lie in the plot.
struct Plot {
  Span s;
  double low = 0, high = 0;  // the value axis's ends
  double bins = 1;           // on the value axis
  double binScale = 1;       // Chart::binScale
  double countTop = 1, countStep = 1;
  double XOf(double value) const {
    const double at = (std::log(value / binScale) / std::log(1.01) - s.first) / bins;
    return kLeft + std::clamp(at, 0.0, 1.0) * (kRight - kLeft);
  }
  double YOf(double n) const { return kBase - (kBase - kTop) * n / countTop; }
};

// The count axis: round steps from 0, a light rule at each.
std::string CountAxisSvg(const Plot& p) {
  std::string svg;
  for (double n = 0; n <= p.countTop * 1.0001; n += p.countStep) {
    const double y = p.YOf(n);
    svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(kRight) +
           "\" y2=\"" + Num(y) + "\" stroke=\"#E2E2E2\"/><text x=\"" + Num(kLeft - 4) + "\" y=\"" +
           Num(y + 3.5) + "\" font-size=\"10\" text-anchor=\"end\">" + CountText(std::llround(n)) +
           "</text>";
  }
  svg += "<text x=\"9\" y=\"" + Num((kTop + kBase) / 2) + "\" font-size=\"10\" " +
         "text-anchor=\"middle\" transform=\"rotate(-90 9 " + Num((kTop + kBase) / 2) +
         ")\">results</text>";
  return svg;
}

std::string BarsSvg(const Chart& c, const Plot& p, const std::vector<ChartBar>& bars) {
  std::string svg;
  const Span& s = p.s;
  const double bins = p.bins;
  const auto yOf = [&](double n) { return p.YOf(n); };
  const double step = (kRight - kLeft) / bins * s.per;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const ChartBar& b = bars[i];
    if (b.count == 0) continue;
    const double top = std::min(yOf(static_cast<double>(b.count)), kBase - 1);
    const double x = kLeft + static_cast<double>(i) * step;
    const double w = std::max(1.0, std::min(step, kRight - x) - (step > 3 ? 1 : 0));
    svg += "<rect x=\"" + Num(x) + "\" y=\"" + Num(top) + "\" width=\"" + Num(w) + "\" height=\"" +
           Num(kBase - top) + "\" fill=\"" + kBarColour + "\"><title>" + WithUnit(b.from, c.unit) +
           " to under " + WithUnit(b.to, c.unit) + ": " + Results(b.count) + "</title></rect>";
  }
  return svg;
}

// The value axis: its baseline, round ticks that leave room for their
// labels, the unit and which way is better.
std::string ValueAxisSvg(const Chart& c, const Plot& p) {
  const double low = p.low, high = p.high;
  const auto xOf = [&](double v) { return p.XOf(v); };
  std::string svg;
  svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kBase) + "\" x2=\"" + Num(kRight) +
         "\" y2=\"" + Num(kBase) + "\" stroke=\"#222222\"/><line x1=\"" + Num(kLeft) + "\" y1=\"" +
         Num(kTop) + "\" x2=\"" + Num(kLeft) + "\" y2=\"" + Num(kBase) + "\" stroke=\"#222222\"/>";
  std::vector<double> ticks = RoundTicks(low, high);
  if (ticks.size() < 2) ticks = {low, high};
  double lastX = -1e9;
  for (const double t : ticks) {
    const double x = xOf(t);
    const std::string text = FigureText(t);
    const double half = TextWidth(text, 10) / 2;
    if (x - lastX < std::max(kTickGap, half * 2 + 6)) continue;
    lastX = x;
    const double at = std::clamp(x, half, kWidth - half);
    svg += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(kBase) + "\" x2=\"" + Num(x) + "\" y2=\"" +
           Num(kBase + 4) + "\" stroke=\"#222222\"/><text class=\"tick\" x=\"" + Num(at) +
           "\" y=\"" + Num(kBase + 15) + "\" font-size=\"10\" text-anchor=\"middle\">" +
           HtmlEscape(text) + "</text>";
  }
  svg += "<text class=\"unit\" x=\"" + Num((kLeft + kRight) / 2) + "\" y=\"" + Num(kBase + 30) +
         "\" font-size=\"10.5\" text-anchor=\"middle\">" +
         HtmlEscape(c.unit.empty() ? std::string("score") : std::string(c.unit)) +
         ", logarithmic scale; higher is better &#8594;</text>";
  return svg;
}

// What lies beyond the axis, counted at either edge below it.
std::string EdgesSvg(const Chart& c, const Plot& p) {
  const Span& s = p.s;
  const double low = p.low, high = p.high;
  std::string svg;
  if (s.below > 0) {
    svg += "<text class=\"edge\" x=\"" + Num(kLeft) + "\" y=\"" + Num(kHeight - 4) +
           "\" font-size=\"10\">&#8592; " + CountText(s.below) + " below<title>" +
           Results(s.below) + " below " + WithUnit(low, c.unit) + "</title></text>";
  }
  if (s.above > 0) {
    svg += "<text class=\"edge\" x=\"" + Num(kRight) + "\" y=\"" + Num(kHeight - 4) +
           "\" font-size=\"10\" text-anchor=\"end\">" + CountText(s.above) +
           " above &#8594;<title>" + Results(s.above) + " above " + WithUnit(high, c.unit) +
           "</title></text>";
  }
  return svg;
}

// The median and the marks, each a line through the plot with its label
// above; a value beyond the axis is drawn at its edge, its label saying so.
std::string MarksSvg(const Chart& c, const Plot& p) {
  const double low = p.low, high = p.high;
  const auto xOf = [&](double v) { return p.XOf(v); };
  std::string svg;
  std::vector<Label> labels;
  if (c.median && *c.median > 0) {
    const double x = xOf(*c.median);
    svg += "<line class=\"median\" x1=\"" + Num(x) + "\" y1=\"" + Num(kTop) + "\" x2=\"" + Num(x) +
           "\" y2=\"" + Num(kBase) + "\" stroke=\"" + kMedianColour +
           "\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\"><title>median: " +
           WithUnit(*c.median, c.unit) + "</title></line>";
    labels.push_back(
        {x, (c.medianFromBins ? "median \xE2\x89\x88" : "median ") + FigureText(*c.median),
         kMedianColour});
  }
  for (const ChartMark& m : c.marks) {
    if (!(m.value > 0)) continue;
    const double x = xOf(m.value);
    svg += "<line class=\"this\" x1=\"" + Num(x) + "\" y1=\"" + Num(kTop - 6) + "\" x2=\"" +
           Num(x) + "\" y2=\"" + Num(kBase) + "\" stroke=\"" + kMarkColour +
           "\" stroke-width=\"2.5\"><title>" + HtmlEscape(m.Name()) + ": " +
           WithUnit(m.value, c.unit) + "</title></line>";
    std::string text = m.label;
    if (m.value < low) text = "\xE2\x86\x90" + text;  // ←
    if (m.value >= high) text += "\xE2\x86\x92";      // →
    labels.push_back({x, text, kMarkColour});
  }
  PlaceLabels(labels);
  for (const Label& l : labels) {
    svg += "<text class=\"label\" x=\"" + Num(l.left) + "\" y=\"" + Num(l.row == 0 ? 10 : 21) +
           "\" font-size=\"10\" fill=\"" + l.colour + "\">" + HtmlEscape(l.text) + "</text>";
  }
  return svg;
}

}  // namespace

std::string DistributionSvg(const Chart& c) {
  std::string svg = "<svg class=\"chart\" id=\"" + c.id +
                    "\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Int(kWidth) +
                    "\" height=\"" + Int(kHeight) + "\" viewBox=\"0 0 " + Num(kWidth) + " " +
                    Num(kHeight) + "\" role=\"img\" aria-label=\"" + HtmlEscape(c.title) +
                    "\"><title>" + HtmlEscape(c.title) + "</title>";
  int64_t total = 0;
  for (const auto& b : c.bins) total += b.second;

  // The description: what a reader would take from the drawing.
  std::string desc = Results(total) + ".";
  if (c.median) {
    desc += std::string(c.medianFromBins ? " Median about " : " Median ") +
            WithUnit(*c.median, c.unit) + (c.medianFromBins ? " (within 0.5 %)." : ".");
  }
  for (const ChartMark& m : c.marks) {
    if (m.value > 0) desc += " " + HtmlEscape(m.Name()) + ": " + WithUnit(m.value, c.unit) + ".";
  }
  if (total == 0) {
    return svg + "<desc>No results.</desc><text x=\"10\" y=\"20\" " +
           "font-size=\"12\">no results</text></svg>";
  }
  const Span s = SpanOf(c);
  const double low = FigureBinLow(s.first) * c.binScale,
               high = FigureBinLow(s.last + 1) * c.binScale;
  desc += " The axis runs from " + WithUnit(low, c.unit) + " to " + WithUnit(high, c.unit) +
          " on a logarithmic scale";
  if (s.below > 0) desc += "; " + Results(s.below) + " lie below it";
  if (s.above > 0) desc += "; " + Results(s.above) + " lie above it";
  desc += ".";
  svg += "<desc>" + desc + "</desc>";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + Num(kWidth) + "\" height=\"" + Num(kHeight) +
         "\" fill=\"#FFFFFF\"/>";

  Plot p;
  p.s = s;
  p.low = low;
  p.high = high;
  p.bins = static_cast<double>(s.last - s.first + 1);
  p.binScale = c.binScale;
  const std::vector<ChartBar> bars = ChartBars(c);
  int64_t tallest = 1;
  for (const ChartBar& b : bars) tallest = std::max(tallest, b.count);
  p.countStep = std::max(1.0, RoundStep(static_cast<double>(tallest) / 4));
  p.countTop = std::max(static_cast<double>(tallest), p.countStep);
  svg += CountAxisSvg(p) + BarsSvg(c, p, bars) + ValueAxisSvg(c, p) + EdgesSvg(c, p);
  return svg + MarksSvg(c, p) + "</svg>";
}

std::string DistributionNumbers(const Chart& c) {
  const std::vector<ChartBar> bars = ChartBars(c);
  if (bars.empty()) return std::string();
  const std::string unit = c.unit.empty() ? std::string() : " (" + std::string(c.unit) + ")";
  std::string out =
      "<details class=numbers><summary>The numbers</summary><table class=bins>"
      "<tr><th scope=col class=num>From" +
      HtmlEscape(unit) +
      "</th><th scope=col class=num>To under</th><th scope=col "
      "class=num>Results</th></tr>";
  const auto row = [&](const std::string& from, const std::string& to, int64_t n) {
    out += "<tr><td class=num>" + from + "</td><td class=num>" + to + "</td><td class=num>" +
           CountText(n) + "</td></tr>";
  };
  const Span s = SpanOf(c);
  if (s.below > 0) row("", HtmlEscape(FigureText(FigureBinLow(s.first) * c.binScale)), s.below);
  for (const ChartBar& b : bars) {
    if (b.count > 0) row(HtmlEscape(FigureText(b.from)), HtmlEscape(FigureText(b.to)), b.count);
  }
  if (s.above > 0) {
    row(HtmlEscape(FigureText(FigureBinLow(s.last + 1) * c.binScale)), "", s.above);
  }
  return out + "</table></details>";
}

std::string_view BetterDirection(int) { return "higher is better"; }

}  // namespace korvane_server
