// The history page with its SVG line charts.
#include "history_page.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "html_text.h"
#include "history_chart.h"
#include "model/areas.h"
#include "results_page.h"

namespace korvane {
namespace {

// As the report rounds: whole numbers from 10 on, one decimal below.
std::string Shown(double v) {
  char buffer[32];
  // Value in history_chart.cpp follows the same rule; change both together, or the tables and the
  // charts' tooltips show a figure differently.
  std::snprintf(buffer, sizeof(buffer), std::fabs(v) >= 10 ? "%.0f" : "%.1f", v);
  return buffer;
}

// The figure's unit on its axis; the report's words name the figure.
std::wstring AxisUnit(const std::wstring& key) {
  static const struct {
    const wchar_t* key;
    const wchar_t* unit;
  } kUnits[] = {{L"dhrys", L"MIPS"},       {L"whets", L"MFLOPS"},      {L"vidMPS", L"MPixels/s"},
                {L"GLMPS", L"MPixels/s"},  {L"DDMPS", L"MPixels/s"},   {L"MemAccessSpeed", L"MB/s"},
                {L"cachedSpeed", L"MB/s"}, {L"uncachedSpeed", L"MB/s"}};
  // Compares the text of the keys, so a row must spell its key just as the records do. A key
  // without a row falls through to "score".
  for (const auto& u : kUnits) {
    if (key == u.key) return u.unit;
  }
  return L"score";  // the application simulations and the device scores
}

// Takes what Find returned, null included. A mean of 0 counts as not measured, as does NaN, since
// the comparison fails.
bool Measured(const HistoryFigure* f) { return f && f->mean > 0; }

// A Go the busy-machine gauge found busy (an older record cannot tell).
bool Busy(const HistoryRecord& r) { return r.quiet == 0; }

std::string BusyText(const HistoryRecord& r) {
  if (r.quiet < 0) return "-";
  if (r.quiet == 1) return "quiet";
  std::string text = "busy";
  // The load is added when it is known and so is the number of processors, as in "busy: 1.5 of 8
  // processors"; otherwise the word stands alone.
  if (std::isfinite(r.otherLoad)) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), ": %.1f of %d processors", r.otherLoad, r.processors);
    text += r.processors > 0 ? buffer : "";
  }
  return text;
}

// Gives one entry for each record, also where the figure is missing: the chart needs it to break
// the line, and the numbers stay those of the table of all Gos.
std::vector<ChartGo> ChartGos(const HistoryRead& history, const std::wstring& key) {
  std::vector<ChartGo> gos;
  for (size_t i = 0; i < history.records.size(); ++i) {
    const HistoryRecord& r = history.records[i];
    const HistoryFigure* f = r.Find(key);
    ChartGo g;
    g.go = static_cast<int>(i) + 1;
    g.when = r.time;
    g.measured = Measured(f);
    if (f) {
      g.mean = f->mean;
      g.spread = f->spread;
    }
    g.stopped = r.stopped;
    g.busy = Busy(r);
    gos.push_back(std::move(g));
  }
  return gos;
}

// "2026-12-19T00:38:05" as "2026-12-19 00:38".
std::string When(const std::wstring& stamp) {
  std::string text = HtmlUtf8(stamp);
  // Cuts the T and the seconds from a stamp of the expected shape; other text is shown whole.
  if (text.size() == 19 && text[10] == 'T') text = text.substr(0, 10) + " " + text.substr(11, 5);
  return text;
}

}  // namespace

// The change from base with its sign: 110 against 100 gives "+10.0%". A base of 0 has no
// percentage and gives "-".
std::string PercentText(double value, double base) {
  if (base == 0) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%+.1f%%", (value - base) * 100.0 / base);
  return buffer;
}

std::wstring HistoryPagePath() {
  const std::wstring page = ResultsPagePlaces().front();
  // Keeps the folder of the first place for the results page, so that both pages lie side by side.
  const std::wstring folder = page.substr(0, page.find_last_of(L'\\'));
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  // The folder must exist and be a directory, not a file of that name; otherwise the page goes to
  // the root of drive C.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return folder + L"\\" + kHistoryPageName;
  }
  return std::wstring(L"c:\\") + kHistoryPageName;
}

// Builds the whole page in memory for the caller to write. The records must be oldest first: the
// last one is the Go being compared, and the positions become the Go numbers.
std::string HistoryPage(const HistoryRead& history, const std::vector<LostRecord>& lost) {
  const std::vector<HistoryRecord>& records = history.records;
  const int gos = static_cast<int>(records.size());
  // The figures of the table that some Go measured, in the report's order.
  std::vector<const Figure*> figures;
  for (const AreaRow& area : Areas()) {
    for (const Figure& figure : area.figures) {
      if (!figure.historyKey) continue;
      // A figure without a single measurement gets no row, chart or column anywhere on the page.
      const bool any = std::any_of(records.begin(), records.end(), [&](const HistoryRecord& r) {
        return Measured(r.Find(figure.historyKey));
      });
      if (any) figures.push_back(&figure);
    }
  }
  // The charts rely on this style sheet for the font of their texts and the bold unit;
  // HistoryChart sets neither.
  std::string page =
      "<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>Korvane History</title>\r\n"
      "<style>body{font-family:Arial,sans-serif;margin:20px;color:#111}"
      "table{border-collapse:collapse;margin-bottom:1em}"
      "td,th{border:1px solid #999;padding:3px 8px}td{text-align:right}"
      "th{background:#eef;text-align:left;vertical-align:bottom}"
      ".nowrap{white-space:nowrap}.scroll{overflow-x:auto}"
      "svg text{font-size:13px;font-family:Arial,sans-serif}svg .unit{font-weight:bold}"
      ".note{color:#a00}.sub{color:#444;margin-top:-0.6em}.legend span{margin-right:1.5em}"
      "</style>\r\n</head><body>\r\n<h1>Korvane History</h1>\r\n";
  // front() and back() need at least one record, hence the separate sentence for an empty history.
  if (gos == 0) {
    page += "<p>No Go has been recorded on this machine yet.</p>\r\n";
  } else {
    page += "<p>" + std::to_string(gos) + (gos == 1 ? " Go" : " Gos") + " on this machine, from " +
            When(records.front().time) + " to " + When(records.back().time) + ".</p>\r\n";
  }
  // The notes on damaged and lost records stand outside the test for Gos, so they appear even when
  // no record could be read.
  if (history.damaged > 0) {
    page += "<p class=\"note\">" + std::to_string(history.damaged) +
            (history.damaged == 1 ? " damaged record was" : " damaged records were") +
            " skipped.</p>\r\n";
  }
  for (const LostRecord& l : lost) {
    page += "<p class=\"note\">The Go of " + When(l.time) +
            " could not be kept in the history: " + HtmlUtf8(l.reason) + "</p>\r\n";
  }
  if (gos > 0) {
    page +=
        "<h2>Last Go against the previous one and the best</h2>\r\n<table>\r\n"
        "<tr><th>Figure</th><th>Last</th><th>Previous</th><th>Change</th><th>Best</th>"
        "<th>Against the best</th></tr>\r\n";
    for (const Figure* figure : figures) {
      const HistoryFigure* last = records.back().Find(figure->historyKey);
      if (!Measured(last)) continue;
      const HistoryFigure* previous = nullptr;
      // Looks back past Gos that missed the figure: if Go 3 of 4 did not measure it, Go 4 is
      // compared with Go 2.
      for (int i = gos - 2; i >= 0 && !previous; --i) {
        if (Measured(records[i].Find(figure->historyKey)))
          previous = records[i].Find(figure->historyKey);
      }
      // The last Go takes part, as do stopped and busy ones, so best is never below last: the
      // final column shows "+0.0%" for a new best and a minus otherwise.
      double best = last->mean;
      for (const HistoryRecord& r : records) {
        if (const HistoryFigure* f = r.Find(figure->historyKey)) best = std::max(best, f->mean);
      }
      page += "<tr><th>" + HtmlUtf8(figure->unit) + "</th><td>" + Shown(last->mean) + "</td><td>" +
              (previous ? Shown(previous->mean) : "-") + "</td><td>" +
              (previous ? PercentText(last->mean, previous->mean) : "-") + "</td><td>" +
              Shown(best) + "</td><td>" + PercentText(last->mean, best) + "</td></tr>\r\n";
    }
    // The legend describes by hand what HistoryChart draws, signs and busy colour included, so a
    // change there needs one here.
    page +=
        "</table>\r\n<h2>Over the Gos</h2>\r\n"
        "<p class=\"legend\">Higher is better in every chart. Each value axis starts at 0. "
        "<span>&#9679; a Go's mean, the whisker its spread over the repeats</span>"
        "<span>&#9675; stopped: fewer repeats than asked</span>"
        "<span style=\"color:#C05000\">&#9679; busy: other programs were at work</span>"
        "<span>&#215; the Go did not measure the figure (a gap in the line)</span></p>\r\n";
    // Charts cover figures the last Go missed too, unlike the table above, which skips them.
    for (const Figure* figure : figures) {
      const std::wstring unit = AxisUnit(figure->historyKey);
      page += "<h3>" + HtmlUtf8(figure->unit) + "</h3>\r\n<p class=\"sub\">" + HtmlUtf8(unit) +
              ", higher is better; axis from 0.</p>\r\n" +
              HistoryChart(ChartGos(history, figure->historyKey), figure->unit, unit);
    }
    page +=
        "<h2>All Gos</h2>\r\n<div class=\"scroll\"><table>\r\n"
        "<tr><th>Go</th><th class=\"nowrap\">Time</th><th>Repeats</th><th>Machine</th>";
    for (const Figure* figure : figures) page += "<th>" + HtmlUtf8(figure->unit) + "</th>";
    page += "</tr>\r\n";
    // The numbers count from 1 in file order, matching "Go n" in the charts' tooltips.
    for (int i = 0; i < gos; ++i) {
      const HistoryRecord& r = records[static_cast<size_t>(i)];
      page += "<tr><td>" + std::to_string(i + 1) + "</td><td class=\"nowrap\">" + When(r.time) +
              "</td><td class=\"nowrap\">" + std::to_string(r.repeats) +
              (r.stopped ? " (stopped)" : "") + "</td><td class=\"nowrap\">" + BusyText(r) +
              "</td>";
      for (const Figure* figure : figures) {
        const HistoryFigure* f = r.Find(figure->historyKey);
        // Uses the same test as the charts, so a cell reading "not measured" goes with a gap in
        // the line.
        page +=
            "<td class=\"nowrap\">" +
            (Measured(f) ? Shown(f->mean) + (f->spread > 0 ? " &plusmn;" + Shown(f->spread) : "")
                         : std::string("not measured")) +
            "</td>";
      }
      page += "</tr>\r\n";
    }
    page += "</table></div>\r\n";
  }
  return page + "</body></html>\r\n";
}

}  // namespace korvane
