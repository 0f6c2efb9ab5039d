// One figure's chart on the history page: a value axis from 0 with round
// ticks and the unit, an axis of dates, each Go's mean with its spread as a
// whisker, the line broken where a Go did not measure the figure, and
// stopped and busy Gos marked.
#pragma once

#include <string>
#include <vector>

namespace korvane {

// One Go as the chart of one figure sees it.
struct ChartGo {
  int go = 0;             // 1-based number on the page
  std::wstring when;      // the recorded time stamp, "2026-12-19T00:38:05"
  bool measured = false;  // false: the figure is missing or 0 in this Go (a gap)
  double mean = 0;
  double spread = 0;
  bool stopped = false;  // stopped after some repeats
  bool busy = false;     // the busy-machine gauge found other programs at work
};

// The SVG (UTF-8). title: the figure's words in the report; unit: the axis's unit.
std::string HistoryChart(const std::vector<ChartGo>& gos, const std::wstring& title,
                         const std::wstring& unit);

// Round ticks from 0 up to the first at or above top (0, 50, 100, ... or
// 0, 0.2, 0.4, ...), 4 to 6 intervals.
std::vector<double> ValueTicks(double top);

// The tick's text: as many decimals as the step between ticks needs.
std::string TickText(double value, double step);

// Seconds of a local time stamp "YYYY-MM-DDTHH:MM:SS" on a day count from
// 1970; negative when it is not one.
double StampSeconds(const std::wstring& stamp);

}  // namespace korvane
