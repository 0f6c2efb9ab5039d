// The history page with its SVG line charts.
#include "history_page.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "html_text.h"
#include "model/areas.h"
#include "platform/utf8_text.h"
#include "results_page.h"

namespace korvane {
namespace {

std::string Html(const std::wstring& s) { return ToCodePage(HtmlEscape(s)); }

// As the report rounds: whole numbers from 10 on, one decimal below.
std::string Shown(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), std::fabs(v) >= 10 ? "%.0f" : "%.1f", v);
  return buffer;
}

std::string Fixed(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.1f", v);
  return buffer;
}

struct Point {
  int go;  // 1-based number of the Go
  double value;
};

std::vector<Point> Series(const HistoryRead& history, const std::wstring& key) {
  std::vector<Point> points;
  for (size_t i = 0; i < history.records.size(); ++i) {
    if (const HistoryFigure* f = history.records[i].Find(key)) {
      points.push_back({static_cast<int>(i) + 1, f->mean});
    }
  }
  return points;
}

constexpr int kWidth = 640, kHeight = 180, kLeft = 60, kRight = 620, kTop = 15, kBottom = 150;

std::string Chart(const std::vector<Point>& points, int gos) {
  double low = points[0].value, high = points[0].value;
  for (const Point& p : points) {
    low = std::min(low, p.value);
    high = std::max(high, p.value);
  }
  if (high - low < 1e-9 * std::max(1.0, std::fabs(high))) {
    const double pad = std::max(std::fabs(high) * 0.1, 1.0);
    low -= pad;
    high += pad;
  }
  auto x = [&](int go) {
    return gos <= 1 ? (kLeft + kRight) / 2.0
                    : kLeft + (kRight - kLeft) * (go - 1) / static_cast<double>(gos - 1);
  };
  auto y = [&](double v) { return kBottom - (kBottom - kTop) * (v - low) / (high - low); };
  std::string svg = "<svg class=\"chart\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
                    std::to_string(kHeight) + "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
                    std::to_string(kHeight) + "\" xmlns=\"http://www.w3.org/2000/svg\">\r\n";
  svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + std::to_string(kBottom) + "\" x2=\"" +
         std::to_string(kRight) + "\" y2=\"" + std::to_string(kBottom) + "\" stroke=\"#888\"/>\r\n";
  svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + std::to_string(kTop) + "\" x2=\"" +
         std::to_string(kLeft) + "\" y2=\"" + std::to_string(kBottom) + "\" stroke=\"#888\"/>\r\n";
  svg += "<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + std::to_string(kTop + 4) +
         "\" text-anchor=\"end\">" + Shown(high) + "</text>\r\n";
  svg += "<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + std::to_string(kBottom) +
         "\" text-anchor=\"end\">" + Shown(low) + "</text>\r\n";
  std::string line;
  for (const Point& p : points)
    line += (line.empty() ? "" : " ") + Fixed(x(p.go)) + "," + Fixed(y(p.value));
  svg +=
      "<polyline fill=\"none\" stroke=\"#2F6FD0\" stroke-width=\"2\" points=\"" + line + "\"/>\r\n";
  for (const Point& p : points) {
    svg += "<circle cx=\"" + Fixed(x(p.go)) + "\" cy=\"" + Fixed(y(p.value)) +
           "\" r=\"4\" fill=\"#0B2A6F\"><title>Go " + std::to_string(p.go) + ": " + Shown(p.value) +
           "</title></circle>\r\n";
    svg += "<text x=\"" + Fixed(x(p.go)) + "\" y=\"" + std::to_string(kBottom + 18) +
           "\" text-anchor=\"middle\">" + std::to_string(p.go) + "</text>\r\n";
  }
  return svg + "</svg>\r\n";
}

}  // namespace

std::string PercentText(double value, double base) {
  if (base == 0) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%+.1f%%", (value - base) * 100.0 / base);
  return buffer;
}

std::wstring HistoryPagePath() {
  const std::wstring page = ResultsPagePlaces().front();
  const std::wstring folder = page.substr(0, page.find_last_of(L'\\'));
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return folder + L"\\" + kHistoryPageName;
  }
  return std::wstring(L"c:\\") + kHistoryPageName;
}

std::string HistoryPage(const HistoryRead& history, const std::vector<LostRecord>& lost) {
  const std::vector<HistoryRecord>& records = history.records;
  const int gos = static_cast<int>(records.size());
  // The figures of the table that some Go recorded, in the report's order.
  std::vector<const Figure*> figures;
  for (const AreaRow& area : Areas()) {
    for (const Figure& figure : area.figures) {
      if (!Series(history, figure.historyKey).empty()) figures.push_back(&figure);
    }
  }
  std::string page =
      "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>Korvane History</title>\r\n"
      "<style>body{font-family:Arial,sans-serif;margin:20px}table{border-collapse:collapse}"
      "td,th{border:1px solid #999;padding:2px 6px}td{text-align:right}"
      "svg text{font-size:12px;font-family:Arial,sans-serif}.note{color:#a00}</style>\r\n"
      "</head><body>\r\n<h1>Korvane History</h1>\r\n";
  if (gos == 0) {
    page += "<p>No Go has been recorded on this machine yet.</p>\r\n";
  } else {
    page += "<p>" + std::to_string(gos) + (gos == 1 ? " Go" : " Gos") + " on this machine, from " +
            Html(records.front().time) + " to " + Html(records.back().time) + ".</p>\r\n";
  }
  if (history.damaged > 0) {
    page += "<p class=\"note\">" + std::to_string(history.damaged) +
            (history.damaged == 1 ? " damaged record was" : " damaged records were") +
            " skipped.</p>\r\n";
  }
  for (const LostRecord& l : lost) {
    page += "<p class=\"note\">The Go of " + Html(l.time) +
            " could not be kept in the history: " + Html(l.reason) + "</p>\r\n";
  }
  if (gos > 0) {
    page +=
        "<h2>Last Go against the previous one and the best</h2>\r\n<table>\r\n"
        "<tr><th>Figure</th><th>Last</th><th>Previous</th><th>Change</th><th>Best</th>"
        "<th>Against the best</th></tr>\r\n";
    for (const Figure* figure : figures) {
      const HistoryFigure* last = records.back().Find(figure->historyKey);
      if (!last) continue;
      const HistoryFigure* previous = nullptr;
      for (int i = gos - 2; i >= 0 && !previous; --i)
        previous = records[i].Find(figure->historyKey);
      double best = last->mean;
      for (const HistoryRecord& r : records) {
        if (const HistoryFigure* f = r.Find(figure->historyKey)) best = std::max(best, f->mean);
      }
      page += "<tr><th>" + Html(figure->unit) + "</th><td>" + Shown(last->mean) + "</td><td>" +
              (previous ? Shown(previous->mean) : "-") + "</td><td>" +
              (previous ? PercentText(last->mean, previous->mean) : "-") + "</td><td>" +
              Shown(best) + "</td><td>" + PercentText(last->mean, best) + "</td></tr>\r\n";
    }
    page += "</table>\r\n<h2>Over the Gos</h2>\r\n";
    for (const Figure* figure : figures) {
      page += "<h3>" + Html(figure->unit) + " (" + Html(figure->name) + ")</h3>\r\n" +
              Chart(Series(history, figure->historyKey), gos);
    }
    page += "<h2>All Gos</h2>\r\n<table>\r\n<tr><th>Go</th><th>Time</th><th>Repeats</th>";
    for (const Figure* figure : figures) page += "<th>" + Html(figure->name) + "</th>";
    page += "</tr>\r\n";
    for (int i = 0; i < gos; ++i) {
      const HistoryRecord& r = records[static_cast<size_t>(i)];
      page += "<tr><td>" + std::to_string(i + 1) + "</td><td>" + Html(r.time) + "</td><td>" +
              std::to_string(r.repeats) + (r.stopped ? " (stopped)" : "") + "</td>";
      for (const Figure* figure : figures) {
        const HistoryFigure* f = r.Find(figure->historyKey);
        page += "<td>" + (f ? Shown(f->mean) : std::string()) + "</td>";
      }
      page += "</tr>\r\n";
    }
    page += "</table>\r\n";
  }
  return page + "</body></html>\r\n";
}

}  // namespace korvane
