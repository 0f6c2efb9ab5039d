// The browsing pages, server-rendered and usable without scripts: every
// choice is a link or a GET form.
#include "web/browse_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "web/html.h"
#include "web/page_parts.h"
#include "store/score.h"
#include "web/svg_chart.h"

namespace korvane_server {
namespace {

const char* ScopeWord(Scope scope) { return scope == Scope::kSameCpu ? "CPU" : "video board"; }
const char* TopPath(Scope scope) { return scope == Scope::kSameCpu ? "/top/cpu" : "/top/board"; }

constexpr std::size_t kLeaders = 3;  // groups a front page cell lists

std::string Leaders(Scope scope, int m, const Rankings& rankings) {
  const auto& list = rankings[static_cast<std::size_t>(m)];
  if (list.empty()) return "<td>no results</td>";
  std::string cell = "<td><ol class=top>";
  for (std::size_t i = 0; i < list.size() && i < kLeaders; ++i) {
    const GroupMedian& g = list[i];
    cell += "<li>" + GroupLink(scope, g.key) + " " +
            HtmlEscape(FigureWithUnit(g.median, MeasureUnit(m))) + " <span class=note>(" +
            CountText(g.count) + ")</span></li>";
  }
  return cell + "</ol></td>";
}

// What the rankings take, said beside them.
std::string RankedGroupsNote(int minGroup) {
  return "Only CPU names and video boards with at least " + CountText(minGroup) +
         (minGroup == 1 ? " result" : " results") +
         " are ranked, and a Korvane score only when its Go measured every area.";
}

std::string Percent(double now, double base) {
  if (!(base > 0)) return std::string();
  const double p = (now - base) / base * 100;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%+.1f%%", p);
  return buffer;
}

}  // namespace

std::string FrontPage(const FrontData& d) {
  std::string body = "<h1>Korvane</h1><h2>Results Server</h2>\n<p>" + CountText(d.count) +
                     (d.count == 1 ? " result" : " results") +
                     " stored. Point Korvane's ResultsServer setting here and press Analyze on a "
                     "results page.</p>\n";
  body += SearchForm(ListRequest{});
  body +=
      "<h3>Leaders by median</h3>\n<p class=note>The CPU names and the video boards with the "
      "highest median of each figure; the number of results each median holds in brackets. "
      "Follow a figure for the whole ranking. " +
      RankedGroupsNote(d.minGroup) +
      "</p>\n<div class=wide><table class=leaders>"
      "<tr><th scope=col>Figure</th><th scope=col>Top CPUs</th><th scope=col>Top video "
      "boards</th></tr>\n";
  for (int m : MeasureOrder()) {
    const std::string key(MeasureKey(m));
    body +=
        "<tr><th scope=row>" + HtmlEscape(MeasureLabel(m)) + " <a href=\"/top/cpu?measure=" + key +
        "\">CPUs</a> <a href=\"/top/board?measure=" + key + "\">boards</a></th>" +
        Leaders(Scope::kSameCpu, m, d.cpus) + Leaders(Scope::kSameVideo, m, d.boards) + "</tr>\n";
  }
  body += "</table></div>\n<h3>Latest results</h3>\n";
  body += ResultList({"/search", {}}, ListRequest{}, d.latest, d.more, false);
  body +=
      "<p>For scripts: <a href=\"/api/results\">/api/results</a> (every result, oldest "
      "first), <a href=\"/api/search\">/api/search</a> and <a href=\"/search.csv\">/search.csv"
      "</a> (the same filters as the search).</p>\n";
  return HtmlPage("Korvane Results Server", body);
}

std::string SearchPage(const ListRequest& request, const std::vector<FoundResult>& results,
                       bool more, const std::string& problem) {
  std::string body = "<h1>Korvane</h1><h2>Search results</h2>\n" + SearchForm(request);
  if (!problem.empty()) {
    body += "<p class=problem>" + HtmlEscape(problem) + "</p>\n";
  } else {
    body += ResultList({"/search", {}}, request, results, more);
  }
  return HtmlPage("Korvane: search", body);
}

std::string GroupPage(Scope scope, const std::string& name, const GroupDistributions& groups,
                      const ListRequest& request, const std::vector<FoundResult>& results,
                      bool more, int minGroup) {
  const std::string word = scope == Scope::kSameCpu ? "CPU" : "Video board";
  std::string body = "<h1>Korvane</h1><h2>" + word + ": <span class=name>" +
                     (name.empty() ? std::string("(none)") : HtmlEscape(name)) + "</span></h2>\n";
  const int64_t count = groups[kScoreMeasure].count;
  body += "<p>" + CountText(count) + (count == 1 ? " result" : " results") +
          " with a score. The median of each figure and its distribution:</p>\n";
  int64_t held = 0;
  for (const Standing& g : groups) held = std::max(held, g.count);
  if (held < minGroup) {
    body += "<p class=few id=few>This " + std::string(ScopeWord(scope)) + " holds only " +
            CountText(held) + (held == 1 ? " result" : " results") +
            ", too few to be ranked: the rankings take at least " + CountText(minGroup) + ".</p>\n";
  }
  body += "<div class=charts>";
  for (int m : MeasureOrder()) {
    const Standing& g = groups[static_cast<std::size_t>(m)];
    if (g.count == 0) continue;
    body += "<figure><figcaption>" + HtmlEscape(MeasureLabel(m)) + "</figcaption><p>median " +
            HtmlEscape(FigureWithUnit(g.median, MeasureUnit(m))) + " of " + CountText(g.count) +
            "</p>" + DistributionSvg(g.bins, {}, MeasureUnit(m)) + "</figure>\n";
  }
  body += "</div>\n<h3>Results</h3>\n";
  body += ResultList({scope == Scope::kSameCpu ? "/cpu" : "/board", {{"name", name}}}, request,
                     results, more);
  return HtmlPage("Korvane: " + word + " " + name, body);
}

std::string TopPage(Scope scope, int measure, const std::vector<GroupMedian>& ranked,
                    int minGroup) {
  const std::string word = ScopeWord(scope);
  std::string body = "<h1>Korvane</h1><h2>Top " + word +
                     "s by median: " + HtmlEscape(MeasureLabel(measure)) + "</h2>\n";
  body += "<form class=search method=get action=\"" + std::string(TopPath(scope)) +
          "\"><label for=f-measure>Figure<select id=f-measure name=measure>";
  for (int m : MeasureOrder()) {
    body += "<option value=" + std::string(MeasureKey(m)) + (m == measure ? " selected" : "") +
            ">" + HtmlEscape(MeasureLabel(m)) + "</option>";
  }
  body += "</select></label><button type=submit>Show</button></form>\n";
  body +=
      "<div class=wide><table class=ranking><tr><th scope=col class=num>Rank</th><th "
      "scope=col>" +
      std::string(scope == Scope::kSameCpu ? "CPU" : "Video board") +
      "</th><th scope=col class=num>Median</th><th scope=col class=num>Results</th></tr>\n";
  int rank = 0;
  for (const GroupMedian& g : ranked) {
    body += "<tr><td class=num>" + std::to_string(++rank) + "</td><td>" + GroupLink(scope, g.key) +
            "</td><td class=num>" + HtmlEscape(FigureWithUnit(g.median, MeasureUnit(measure))) +
            "</td><td class=num>" + CountText(g.count) + "</td></tr>\n";
  }
  if (ranked.empty()) body += "<tr><td colspan=4>No results.</td></tr>\n";
  body += "</table></div>\n<p class=note>" + RankedGroupsNote(minGroup) + "</p>\n";
  return HtmlPage("Korvane: top " + word + "s", body);
}

std::string ComparePage(const std::vector<CompareColumn>& columns, const GroupDistributions& all) {
  std::string body =
      "<h1>Korvane</h1><h2>Side by side</h2>\n<div class=wide><table "
      "class=compare><tr><th scope=col>Figure</th>";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    body += "<th scope=col>" + (columns.size() > 1 ? std::to_string(i + 1) + ". " : "") +
            columns[i].heading + "</th>";
  }
  body += "</tr>\n";
  const Measures& first = columns.front().values;
  for (int m : MeasureOrder()) {
    body += "<tr><th scope=row>" + HtmlEscape(MeasureLabel(m)) + "</th>";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const auto& v = columns[i].values[static_cast<std::size_t>(m)];
      body += "<td class=num>" + MeasureText(columns[i].values, m);
      const auto& base = first[static_cast<std::size_t>(m)];
      if (i > 0 && v && base) body += " <span class=diff>" + Percent(*v, *base) + "</span>";
      body += "</td>";
    }
    body += "</tr>\n";
  }
  const auto factRow = [&](const char* name, auto text) {
    body += "<tr><th scope=row>" + std::string(name) + "</th>";
    for (const CompareColumn& c : columns) {
      body += "<td>" + (c.result ? text(*c.result) : std::string("&#8211;")) + "</td>";
    }
    body += "</tr>\n";
  };
  const auto optional = [](const std::optional<int64_t>& v) {
    return v ? std::to_string(*v) : std::string("?");
  };
  factRow("CPU", [](const StoredResult& r) {
    return GroupLink(Scope::kSameCpu, r.submission.facts.cpuName);
  });
  factRow("Clock", [&](const StoredResult& r) {
    return optional(r.submission.facts.clockMhz) + " MHz, " + optional(r.submission.facts.cpus) +
           " CPU(s)";
  });
  factRow("Video Board", [](const StoredResult& r) {
    return GroupLink(Scope::kSameVideo, r.submission.facts.videoBoard);
  });
  factRow("Video Mode", [&](const StoredResult& r) {
    const Facts& f = r.submission.facts;
    return optional(f.videoWidth) + "x" + optional(f.videoHeight) + " @ " + optional(f.videoBpp) +
           " bits/pixel";
  });
  factRow("RAM", [&](const StoredResult& r) { return optional(r.submission.facts.ramMb) + " MB"; });
  factRow("OS", [](const StoredResult& r) { return HtmlEscape(r.submission.facts.os); });
  factRow("Received", [](const StoredResult& r) { return HtmlEscape(UtcText(r.receivedAt)); });
  body +=
      "</table></div>\n<p class=note>Differences are in percent against the first column.</p>\n";

  body += "<h3>Among all results</h3>\n<div class=charts>";
  for (int m : MeasureOrder()) {
    const Standing& g = all[static_cast<std::size_t>(m)];
    std::vector<double> marks;
    bool any = false;
    for (const CompareColumn& c : columns) {
      const auto& v = c.values[static_cast<std::size_t>(m)];
      marks.push_back(v.value_or(0));
      any = any || v.has_value();
    }
    if (!any || g.count == 0) continue;
    body += "<figure><figcaption>" + HtmlEscape(MeasureLabel(m)) + "</figcaption>" +
            DistributionSvg(g.bins, marks, MeasureUnit(m)) + "</figure>\n";
  }
  body += "</div>\n";
  return HtmlPage("Korvane: side by side", body);
}

}  // namespace korvane_server
