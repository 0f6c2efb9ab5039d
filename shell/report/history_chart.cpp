// The history page's SVG chart of one figure.
#include "history_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <iterator>

#include "html_text.h"
#include "platform/utf8_text.h"

namespace korvane {
namespace {

// Draws one figure's history as a standalone SVG string. The largest mean plus spread sets the
// value axis through ValueTicks, and the time stamps set the date axis through StampSeconds, or
// the Gos' positions do when a stamp is unreadable. Two mappings, y and x, then turn values and
// Gos into pixels for everything drawn. SVG paints in document order, so the grid and axes come
// first, then the line, then the whiskers and marks on top. The calendar helpers work on plain day
// counts from 1970, without time zones.
constexpr int kWidth = 900, kHeight = 250;
// The plot is 800 by 180 pixels. The 80 on the left hold tick texts and the unit, the 50 below
// hold two rows of date labels, and the 20 on top leave room for a mark's words.
constexpr int kLeft = 80, kRight = 880, kTop = 20, kBottom = 200;
constexpr char kLineColour[] = "#1F5FBF";
// The history page's legend writes this colour out as text, so change both together.
constexpr char kBusyColour[] = "#C05000";

// The coordinates need a decimal point: the comma separates x from y in the polyline's points.
// snprintf takes the point from the C locale.
std::string Px(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.1f", v);
  return buffer;
}

// As the report shows a figure: whole numbers from 10 on, one decimal below.
std::string Value(double v) {
  char buffer[32];
  // The value before rounding picks the format, so 9.96 comes out as "10.0" and 10.4 as "10".
  std::snprintf(buffer, sizeof(buffer), std::fabs(v) >= 10 ? "%.0f" : "%.1f", v);
  return buffer;
}

// Days from 1970-01-01 to a date of the Gregorian calendar, counted in eras of 400 years, 146097
// days each. 1970-01-01 gives era 4, year 369 of the era and day 306 of a year begun in March:
// 584388 + 135080 - 719468 = 0.
long long DaysFromCivil(int y, unsigned m, unsigned d) {
  // January and February count to the year before, which puts the leap day at the end of the year.
  y -= m <= 2;
  // Integer division cuts toward zero; taking 399 off first makes years below 0 round down.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // (153 * n + 2) / 5 is the number of days before month n counted from March: 0, 31, 61 for
  // March, April, May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil: day 20806 gives 2026-12-19. Both must keep the same shift of
// 719468 and the year begun in March.
void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 gives the year of the era, 0 to
  // 399, even on the era's last day.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yoe) + static_cast<int>(era * 400) + (m <= 2);
}

// Steps of the date axis, in seconds: minutes to a year.
constexpr double kTimeSteps[] = {60,      120,     300,     600,      900,     1800,   3600,
                                 7200,    10800,   21600,   43200,    86400,   172800, 604800,
                                 1209600, 2592000, 7776000, 15768000, 31536000};

struct TimeLabel {
  std::string hourMinute;  // "06:50", empty for whole days
  std::string date;        // "2027-01-04", empty when the tick before had the same day
};

// lastDay carries the day of the tick before from call to call, so the ticks must be labelled in
// ascending order. Each day's date is then written once, at its first tick.
TimeLabel LabelOf(double seconds, double step, long long& lastDay) {
  const long long day = static_cast<long long>(std::floor(seconds / 86400));
  const long long inDay = static_cast<long long>(seconds) - day * 86400;
  TimeLabel label;
  char buffer[32];
  if (step < 86400) {
    std::snprintf(buffer, sizeof(buffer), "%02lld:%02lld", inDay / 3600, inDay % 3600 / 60);
    label.hourMinute = buffer;
  }
  if (day != lastDay) {
    int y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(day, y, m, d);
    std::snprintf(buffer, sizeof(buffer), "%04d-%02u-%02u", y, m, d);
    label.date = buffer;
    lastDay = day;
  }
  return label;
}

}  // namespace

// The clock time is counted as it stands, with no shift to UTC, so a change to or from summer time
// shows as an hour's jump. Days are checked against 31, not against the month: February 31 counts
// on into March.
double StampSeconds(const std::wstring& stamp) {
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::swscanf(stamp.c_str(), L"%d-%u-%uT%u:%u:%u", &y, &mo, &d, &h, &mi, &s) != 6 || mo < 1 ||
      mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) {
    return -1;
  }
  return static_cast<double>(DaysFromCivil(y, mo, d)) * 86400 + h * 3600.0 + mi * 60.0 + s;
}

std::vector<double> ValueTicks(double top) {
  // Written as a negation so that NaN is caught too. A figure nobody measured arrives as 0 and
  // gets an axis from 0 to 1.
  if (!(top > 0) || !std::isfinite(top)) top = 1;
  const double raw = top / 5;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  // Takes the smallest round step that reaches top in five intervals. For 230, raw is 46 and
  // magnitude 10; 10, 20 and 25 reach 50, 100 and 125, and 50 reaches 250, so the ticks run 0, 50,
  // ... 250.
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    step = factor * magnitude;
    if (step * 5 >= top) break;
  }
  std::vector<double> ticks;
  // The small subtraction keeps a rounding error in the division from adding an empty interval on
  // top.
  const int intervals = std::max(1, static_cast<int>(std::ceil(top / step - 1e-9)));
  for (int i = 0; i <= intervals; ++i) ticks.push_back(i * step);
  return ticks;
}

std::string TickText(double value, double step) {
  int decimals = 0;
  // Adds decimals until the step is whole at that scale: 50 needs none, 2.5 one, 0.25 two. The
  // tolerance absorbs binary fractions, and six decimals is the limit.
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                   std::round(step * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, value);
  return buffer;
}

// The line joins the Gos in the order given, so pass them oldest first.
std::string HistoryChart(const std::vector<ChartGo>& gos, const std::wstring& title,
                         const std::wstring& unit) {
  // The value axis: from 0 to a round value above every whisker.
  double top = 0;
  for (const ChartGo& g : gos) {
    if (g.measured) top = std::max(top, g.mean + std::max(g.spread, 0.0));
  }
  const std::vector<double> ticks = ValueTicks(top);
  // Above 0 even when no Go measured the figure, which y needs for its division.
  const double high = ticks.back();
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : high;
  // SVG's y grows downward, so 0 lies at kBottom: with high at 250, a value of 125 gives 200 - 180
  // * 0.5 = 110.
  auto y = [&](double v) { return kBottom - (kBottom - kTop) * std::clamp(v, 0.0, high) / high; };

  // The date axis: the Gos' times with a margin, or their numbers when a
  // time stamp cannot be read.
  bool dated = !gos.empty();
  double first = 0, last = 0;
  for (size_t i = 0; i < gos.size(); ++i) {
    const double t = StampSeconds(gos[i].when);
    // One unreadable stamp moves the whole chart to numbers, since dates and numbers cannot share
    // an axis.
    if (t < 0) dated = false;
    if (i == 0 || t < first) first = t;
    if (i == 0 || t > last) last = t;
  }
  if (!dated) {
    first = 1;
    last = static_cast<double>(gos.size());
  }
  double span = last - first;
  // A single Go has no span; it gets ten minutes, or one number, and the half span added on both
  // sides below puts it in the middle.
  if (span <= 0) span = dated ? 600 : 1;
  const double from = first - span * 0.05 - (last == first ? span / 2 : 0);
  const double to = last + span * 0.05 + (last == first ? span / 2 : 0);
  auto xOf = [&](double t) { return kLeft + (kRight - kLeft) * (t - from) / (to - from); };
  auto x = [&](size_t i) {
    return xOf(dated ? StampSeconds(gos[i].when) : static_cast<double>(i + 1));
  };

  const std::string name = HtmlUtf8(title);
  std::string svg = "<svg class=\"chart\" role=\"img\" aria-label=\"" + name +
                    " over the Gos, in " + HtmlUtf8(unit) + ", higher is better\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
                    "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
                    "\" xmlns=\"http://www.w3.org/2000/svg\">\r\n";
  // Value axis: grid lines, round ticks, the unit.
  for (double t : ticks) {
    const std::string ty = Px(y(t));
    svg += "<line class=\"grid\" x1=\"" + std::to_string(kLeft) + "\" y1=\"" + ty + "\" x2=\"" +
           std::to_string(kRight) + "\" y2=\"" + ty + "\" stroke=\"#ddd\"/>\r\n";
    // A text's y is its baseline; 4 pixels down centres the digits on the grid line.
    svg += "<text class=\"tick\" x=\"" + std::to_string(kLeft - 8) + "\" y=\"" + Px(y(t) + 4) +
           "\" text-anchor=\"end\">" + TickText(t, step) + "</text>\r\n";
  }
  svg += "<text class=\"unit\" transform=\"translate(16," + std::to_string((kTop + kBottom) / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + HtmlUtf8(unit) + "</text>\r\n";
  svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + std::to_string(kTop) + "\" x2=\"" +
         std::to_string(kLeft) + "\" y2=\"" + std::to_string(kBottom) + "\" stroke=\"#555\"/>\r\n";
  svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + std::to_string(kBottom) + "\" x2=\"" +
         std::to_string(kRight) + "\" y2=\"" + std::to_string(kBottom) + "\" stroke=\"#555\"/>\r\n";

  // Date axis.
  if (dated) {
    double timeStep = kTimeSteps[std::size(kTimeSteps) - 1];
    for (double s : kTimeSteps) {
      // The finest step with at most six intervals wins: a lone Go's 660 seconds give 11 at one
      // minute and 5.5 at two, so two minutes. Ranges beyond six years stay at the year step and
      // get more labels.
      if ((to - from) / s <= 6) {
        timeStep = s;
        break;
      }
    }
    long long lastDay = -1;
    // Ticks are multiples of the step counted from 1970, so they fall on full minutes, hours or
    // midnights, but not on the first of a month.
    for (double t = std::ceil(from / timeStep) * timeStep; t <= to; t += timeStep) {
      const TimeLabel label = LabelOf(t, timeStep, lastDay);
      const std::string tx = Px(xOf(t));
      svg += "<line x1=\"" + tx + "\" y1=\"" + std::to_string(kBottom) + "\" x2=\"" + tx +
             "\" y2=\"" + std::to_string(kBottom + 5) + "\" stroke=\"#555\"/>\r\n";
      svg += "<text class=\"date\" x=\"" + tx + "\" y=\"" + std::to_string(kBottom + 18) +
             "\" text-anchor=\"middle\">" +
             (label.hourMinute.empty() ? label.date : label.hourMinute);
      if (!label.hourMinute.empty() && !label.date.empty()) {
        // A tspan continues where the text ended; setting x again centres the date under the time.
        svg += "<tspan x=\"" + tx + "\" dy=\"15\">" + label.date + "</tspan>";
      }
      svg += "</text>\r\n";
    }
  } else {
    for (size_t i = 0; i < gos.size(); ++i) {
      svg += "<text class=\"date\" x=\"" + Px(x(i)) + "\" y=\"" + std::to_string(kBottom + 18) +
             "\" text-anchor=\"middle\">Go " + std::to_string(gos[i].go) + "</text>\r\n";
    }
  }

  // The line, broken at every Go that did not measure the figure.
  std::string line;
  auto endLine = [&] {
    // Points are separated by spaces, so a space means at least two. A lone point between gaps
    // draws no line and shows by its circle.
    if (line.find(' ') != std::string::npos) {
      svg += "<polyline class=\"series\" fill=\"none\" stroke=\"" + std::string(kLineColour) +
             "\" stroke-width=\"2\" points=\"" + line + "\"/>\r\n";
    }
    line.clear();
  };
  for (size_t i = 0; i < gos.size(); ++i) {
    if (!gos[i].measured) {
      endLine();
      continue;
    }
    line += (line.empty() ? "" : " ") + Px(x(i)) + "," + Px(y(gos[i].mean));
  }
  // Writes out the last run, which no gap has closed.
  endLine();

  // Each Go: its whisker and mark, or a gap mark on the axis.
  for (size_t i = 0; i < gos.size(); ++i) {
    const ChartGo& g = gos[i];
    const std::string gx = Px(x(i));
    std::wstring about = L"Go " + std::to_wstring(g.go) + L", " + g.when + L": ";
    if (!g.measured) {
      svg += "<text class=\"gap\" x=\"" + gx + "\" y=\"" + std::to_string(kBottom - 5) +
             "\" text-anchor=\"middle\" fill=\"#555\" style=\"font-size:18px\">&#215;<title>" +
             HtmlUtf8(about) + "not measured</title></text>\r\n";
      svg += "<text class=\"gap-label\" x=\"" + gx + "\" y=\"" + std::to_string(kBottom - 24) +
             "\" text-anchor=\"middle\" fill=\"#555\">not measured</text>\r\n";
      continue;
    }
    // The whisker stops at 0, where the axis ends, even if the spread exceeds the mean.
    const double low = std::max(g.mean - g.spread, 0.0), up = g.mean + g.spread;
    if (g.spread > 0) {
      const std::string y1 = Px(y(low)), y2 = Px(y(up));
      svg += "<path class=\"whisker\" d=\"M" + gx + " " + y1 + "V" + y2 + "M" + Px(x(i) - 5) + " " +
             y1 + "H" + Px(x(i) + 5) + "M" + Px(x(i) - 5) + " " + y2 + "H" + Px(x(i) + 5) +
             "\" stroke=\"#333\" stroke-width=\"1.5\" fill=\"none\"/>\r\n";
    }
    const std::string colour = g.busy ? kBusyColour : kLineColour;
    about += FromCodePage(Value(g.mean)) +
             (g.spread > 0 ? L" \u00B1" + FromCodePage(Value(g.spread)) : L"") + L" " + unit +
             (g.stopped ? L", stopped" : L"") + (g.busy ? L", busy machine" : L"");
    // A stopped Go is hollow, but its outline keeps the colour, so one both stopped and busy shows
    // both.
    const std::string fill = g.stopped ? "#fff" : colour;
    svg += "<circle class=\"go" + std::string(g.stopped ? " stopped" : "") +
           (g.busy ? " busy" : "") + "\" cx=\"" + gx + "\" cy=\"" + Px(y(g.mean)) +
           "\" r=\"5\" fill=\"" + fill + "\" stroke=\"" + colour + "\" stroke-width=\"2\"><title>" +
           HtmlUtf8(about) + "</title></circle>\r\n";
    if (g.stopped || g.busy) {
      // 8 pixels above the whisker's end also clears the circle, 6 with its outline, when there is
      // no spread.
      svg += "<text class=\"mark\" x=\"" + gx + "\" y=\"" + Px(y(up) - 8) +
             "\" text-anchor=\"middle\" fill=\"" + colour + "\">" +
             (g.stopped && g.busy ? "stopped, busy"
              : g.stopped         ? "stopped"
                                  : "busy") +
             "</text>\r\n";
    }
  }
  return svg + "</svg>\r\n";
}

}  // namespace korvane
