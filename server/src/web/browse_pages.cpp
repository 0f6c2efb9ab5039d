// The browsing pages, server-rendered and usable without scripts: every
// choice is a link or a GET form.
#include "web/browse_pages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "web/html.h"
#include "web/page_parts.h"
#include "store/score.h"
#include "store/standings.h"
#include "web/svg_chart.h"
#include "web/trend_chart.h"

namespace korvane_server {
namespace {

// Builds the browsing pages as HTML text from data the caller has already read; nothing here asks
// the store. Each page function appends its parts to one body in the order they appear and hands
// it with a title to HtmlPage, while the helpers return fragments such as cells, rows, notes and
// chart figures. Tables and charts go through the measures by MeasureOrder, so these keep one
// order across the pages, and the number m it gives is the index into rankings, standings and
// values alike.
const char* ScopeWord(Scope scope) { return scope == Scope::kSameCpu ? "CPU" : "video board"; }
const char* TopPath(Scope scope) { return scope == Scope::kSameCpu ? "/top/cpu" : "/top/board"; }

constexpr std::size_t kLeaders = 3;  // groups a front page cell lists

// Takes the list as already ranked: its first kLeaders entries are shown in their order, a shorter
// list whole.
std::string Leaders(Scope scope, int m, const Rankings& rankings) {
  const auto& list = rankings[static_cast<std::size_t>(m)];
  const std::string td = std::string("<td data-label=\"") +
                         (scope == Scope::kSameCpu ? "Top CPUs" : "Top video boards") + "\">";
  if (list.empty()) return td + "no results</td>";
  std::string cell = td + "<ol class=top>";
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

// The difference against the first column, marked better or worse by
// colour, arrow and a word for screen readers (every measure is better
// higher). Under a twentieth of a percent either way is the same.
std::string Difference(double now, double base) {
  // Without a base above zero there is no percentage to give; written as a negation, the test also
  // stops a NaN.
  if (!(base > 0)) return std::string();
  // 210 against 200 gives 5. The buffer holds the size only, since the sign is written with the
  // arrow.
  const double p = (now - base) / base * 100;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f%%", std::fabs(p));
  // A smaller difference would print as "0.0%", so an arrow appears only beside a number that is
  // not zero.
  if (std::fabs(p) < 0.05)
    return " <span class=\"diff same\">= 0%<span class=vh> the same</span></span>";
  const bool better = p > 0;
  return std::string(" <span class=\"diff ") +
         (better ? "better\">&#9650; +" : "worse\">&#9660; &#8722;") + buffer + "<span class=vh>" +
         (better ? " better" : " worse") + "</span></span>";
}

// The distribution of a measure with its median, the given marks and its
// numbers, as a figure.
std::string ChartFigure(int m, const Standing& g, const std::string& of,
                        std::vector<ChartMark> marks, bool withMedianText) {
  Chart chart;
  // The prefix keeps these ids apart from the trend charts' "t-" ones: on a group's page a measure
  // can have both.
  chart.id = "c-" + std::string(MeasureKey(m));
  chart.title = std::string(MeasureLabel(m)) + " of " + of + ": distribution of " +
                CountText(g.count) + (g.count == 1 ? " result" : " results");
  chart.unit = MeasureUnit(m);
  chart.bins = g.bins;
  chart.binScale = g.binScale;
  if (g.count > 0 && g.median > 0) {
    chart.median = g.median;
  } else if (g.count > 0) {  // read without its median
    // The bins may count values binScale times smaller than the measure's, so the median found in
    // them is scaled back: with a scale of 2, a median of 50 in the bins stands for 100.
    chart.median = BinMedian(g.bins) * g.binScale;
    chart.medianFromBins = true;
  }
  chart.marks = std::move(marks);
  std::string out = "<figure><figcaption>" + HtmlEscape(MeasureLabel(m)) + " <span class=dir>(" +
                    std::string(BetterDirection(m)) + ")</span></figcaption>";
  // This prints the standing's own median, not the one taken from the bins above, so only a caller
  // whose standings were read with their medians may ask for it.
  if (withMedianText) {
    out += "<p>median " + HtmlEscape(FigureWithUnit(g.median, MeasureUnit(m))) + " of " +
           CountText(g.count) + (g.count == 1 ? " result" : " results") + "</p>";
  }
  return out + DistributionSvg(chart) + DistributionNumbers(chart) + "</figure>\n";
}

// The areas each compared result measured, when they differ.
std::string AreasNote(const std::vector<CompareColumn>& columns) {
  std::vector<std::pair<std::string, std::string>> measured;  // label, areas
  for (const CompareColumn& c : columns) {
    // A column of medians has no result and so no measured areas; it takes no part in the
    // comparison.
    if (!c.result) continue;
    const Score score = ScoreOf(c.result->submission.figures);
    std::string areas;
    for (std::size_t a = 0; a < kAreaCount; ++a) {
      if (score.areas[a]) areas += (areas.empty() ? "" : ", ") + std::string(Areas()[a].name);
    }
    if (score.areasMeasured == static_cast<int>(kAreaCount)) areas = "all six areas";
    measured.emplace_back(c.label, areas.empty() ? "no area" : areas);
  }
  bool differ = false;
  // Comparing each with the first is enough to find a difference. When no column has a result the
  // loop does not run, so front() is not called on an empty list.
  for (const auto& m : measured) differ = differ || m.second != measured.front().second;
  if (!differ) return std::string();
  std::string out =
      "<p class=areas-differ id=areas-differ><strong>These results measured "
      "different areas.</strong> ";
  for (std::size_t i = 0; i < measured.size(); ++i) {
    out += (i ? "; " : "") + HtmlEscape(measured[i].first) + " measured " +
           HtmlEscape(measured[i].second);
  }
  return out +
         ". A score is over the areas its Go measured, so their scores do not compare "
         "like with like; compare the figures both measured.</p>\n";
}

}  // namespace

// The rankings have to arrive already ordered and limited to groups of d.minGroup results; here
// that number only goes into the note beside them.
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
      "<tr class=head><th scope=col>Figure</th><th scope=col>Top CPUs</th><th scope=col>Top video "
      "boards</th></tr>\n";
  for (int m : MeasureOrder()) {
    const std::string key(MeasureKey(m));
    body +=
        "<tr><th scope=row>" + HtmlEscape(MeasureLabel(m)) + " <a href=\"/top/cpu?measure=" + key +
        "\">CPUs</a> <a href=\"/top/board?measure=" + key + "\">boards</a></th>" +
        Leaders(Scope::kSameCpu, m, d.cpus) + Leaders(Scope::kSameVideo, m, d.boards) + "</tr>\n";
  }
  body += "</table></div>\n<h3>Latest results</h3>\n";
  body += ResultList({"/search", {}}, ListRequest{}, d.latest, false);
  body +=
      "<p>For scripts: <a href=\"/api/results\">/api/results</a> (every result, oldest "
      "first), <a href=\"/api/search\">/api/search</a> and <a href=\"/search.csv\">/search.csv"
      "</a> (the same filters as the search).</p>\n";
  return HtmlPage(
      "Korvane results server: " + CountText(d.count) + (d.count == 1 ? " result" : " results"),
      body);
}

std::string SearchPage(const ListRequest& request, const ListView& list,
                       const std::string& problem) {
  // The form gets the request before the problem is looked at, so it also stands on the page of a
  // search that was not understood.
  std::string body = "<h1>Korvane</h1><h2>Search results</h2>\n" + SearchForm(request);
  // With a problem the page ends here and `list` is not looked at, so the caller need not have run
  // the query.
  if (!problem.empty()) {
    body += "<p class=problem>" + HtmlEscape(problem) + "</p>\n";
    return HtmlPage("Search not understood - Korvane", body);
  }
  body += ResultList({"/search", {}}, request, list);
  // The count's text can be empty; the title then goes without the brackets too.
  const std::string count = ListCountText(list);
  return HtmlPage("Search: " + ListDescription(request) +
                      (count.empty() ? "" : " (" + count + ")") + " - Korvane",
                  body);
}

// The page of one group in three parts: each measure's distribution, its medians by month and the
// list of results. A scope other than kSameCpu is worded and linked as a video board.
std::string GroupPage(Scope scope, const std::string& name, const GroupDistributions& groups,
                      const Trends& trends, const ListRequest& request, const ListView& list,
                      int minGroup) {
  const std::string word = scope == Scope::kSameCpu ? "CPU" : "Video board";
  // Only the shown text changes. The list below gets the name as it is, so an empty name still
  // addresses its own group.
  const std::string shown = name.empty() ? std::string("(none)") : name;
  std::string body =
      "<h1>Korvane</h1><h2>" + word + ": <span class=name>" + HtmlEscape(shown) + "</span></h2>\n";
  const int64_t count = groups[kScoreMeasure].count;
  body += "<p>" + CountText(count) + (count == 1 ? " result" : " results") +
          " with a score. The median of each figure and its distribution:</p>\n";
  // The largest count over the measures, as a result may have figures but no score. With a minimum
  // of 5, a CPU with 3 scores and 6 values of one figure holds 6 and gets no note.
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
    body += ChartFigure(m, g, shown, {}, true);
  }
  body +=
      "</div>\n<h3>Over time</h3>\n<p class=note>The median of each figure by the month "
      "the results arrived in (within 0.5 %), and how many results each month holds.</p>\n"
      "<div class=charts>";
  // The longest series decides what is said below the charts. onlyMonth ends as the first month of
  // the last measure that has one, and is shown only when no series is longer than a single month.
  std::size_t months = 0;
  std::string onlyMonth;
  for (const auto& points : trends) {
    months = std::max(months, points.size());
    if (!points.empty()) onlyMonth = points.front().month;
  }
  for (int m : MeasureOrder()) {
    const auto& points = trends[static_cast<std::size_t>(m)];
    // One month shows no change over time, so a measure gets its chart from the second month on.
    if (points.size() < 2) continue;
    TrendChart chart{"t-" + std::string(MeasureKey(m)),
                     std::string(MeasureLabel(m)) + " of " + shown + ": median by month",
                     MeasureUnit(m), points};
    body += "<figure><figcaption>" + HtmlEscape(MeasureLabel(m)) + " by month</figcaption>" +
            TrendFigure(chart) + "</figure>\n";
  }
  body += "</div>\n";
  // No measure had two months, so no chart was drawn and a sentence takes their place, worded for
  // no month at all or for a single one.
  if (months < 2) {
    body += "<p class=note>" +
            (months == 0 ? std::string("No verified result yet.")
                         : "All of its results arrived in " + onlyMonth +
                               "; the medians by month show once a second month has results.") +
            "</p>\n";
  }
  body += "<h3>Results</h3>\n";
  body +=
      ResultList({scope == Scope::kSameCpu ? "/cpu" : "/board", {{"name", name}}}, request, list);
  return HtmlPage(shown + ": " + CountText(count) + (count == 1 ? " result" : " results") + " of " +
                      (scope == Scope::kSameCpu ? "this CPU" : "this video board") + " - Korvane",
                  body);
}

// Shows the groups in the order given, neither sorting them nor dropping small ones; minGroup only
// goes into the note.
std::string TopPage(Scope scope, int measure, const std::vector<GroupMedian>& ranked,
                    int minGroup) {
  const std::string word = ScopeWord(scope);
  std::string body = "<h1>Korvane</h1><h2>Top " + word +
                     "s by median: " + HtmlEscape(MeasureLabel(measure)) + "</h2>\n";
  body += "<form class=search method=get action=\"" + std::string(TopPath(scope)) +
          "\"><label for=f-measure>Figure<select id=f-measure name=measure>";
  for (int m : MeasureOrder()) {
    // The value stands without quotes, so a measure's key must not hold a space, a quote or ">".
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
    // The rank is the place in the list, so two groups with equal medians still get different
    // ranks.
    body += "<tr><td class=num>" + std::to_string(++rank) + "</td><td>" + GroupLink(scope, g.key) +
            "</td><td class=num>" + HtmlEscape(FigureWithUnit(g.median, MeasureUnit(measure))) +
            "</td><td class=num>" + CountText(g.count) + "</td></tr>\n";
  }
  if (ranked.empty()) body += "<tr><td colspan=4>No results.</td></tr>\n";
  body += "</table></div>\n<p class=note>" + RankedGroupsNote(minGroup) + "</p>\n";
  return HtmlPage(
      "Top " + word + "s by median " + std::string(MeasureLabel(measure)) + " - Korvane", body);
}

namespace {

// Each measure's row: the columns' values, the difference against the first.
std::string CompareFigureRows(const std::vector<CompareColumn>& columns) {
  std::string body;
  // There has to be at least one column. The differences are taken against this one, which
  // therefore shows none itself.
  const Measures& first = columns.front().values;
  for (int m : MeasureOrder()) {
    body += "<tr><th scope=row>" + HtmlEscape(MeasureLabel(m)) + "</th>";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const auto& v = columns[i].values[static_cast<std::size_t>(m)];
      body += "<td class=num>" + MeasureText(columns[i].values, m);
      const auto& base = first[static_cast<std::size_t>(m)];
      // A difference needs the value on both sides; where the column or the first one lacks the
      // measure, the cell holds its text alone.
      if (i > 0 && v && base) body += Difference(*v, *base);
      body += "</td>";
    }
    body += "</tr>\n";
  }
  return body;
}

// The facts of the results compared (a dash in a column of medians).
std::string CompareFactRows(const std::vector<CompareColumn>& columns) {
  std::string body;
  // Adds one row, calling `text` only for columns with a result. What it returns goes in as HTML,
  // so each lambda has to escape the plain text it takes from the facts, as the OS row does.
  const auto factRow = [&](const char* name, auto text) {
    body += "<tr><th scope=row>" + std::string(name) + "</th>";
    for (const CompareColumn& c : columns) {
      body += "<td>" + (c.result ? text(*c.result) : std::string("&#8211;")) + "</td>";
    }
    body += "</tr>\n";
  };
  // An absent number becomes "?", so that the rest of the text still reads: "? MHz, 2 CPU(s)".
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
  return body;
}

// Each measure's distribution with the columns' values marked.
std::string CompareCharts(const std::vector<CompareColumn>& columns,
                          const GroupDistributions& all) {
  std::string body;
  for (int m : MeasureOrder()) {
    const Standing& g = all[static_cast<std::size_t>(m)];
    std::vector<ChartMark> marks;
    bool any = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const auto& v = columns[i].values[static_cast<std::size_t>(m)];
      // A column without the value still adds a mark, with 0, so the marks run parallel to the
      // columns and mark 2 belongs to the column headed "2.".
      marks.push_back({v.value_or(0), std::to_string(i + 1), "result " + std::to_string(i + 1)});
      any = any || v.has_value();
    }
    // As `marks` has an entry for each column, its size cannot tell whether one of them has a
    // value; `any` does. Without a value to mark or results to draw, the measure is left out.
    if (!any || g.count == 0) continue;
    // The last argument leaves out the line with the median, so these standings may come without
    // one; ChartFigure then takes it from the bins.
    body += ChartFigure(m, g, "all results", std::move(marks), false);
  }
  return body;
}

// "Results 12, 40 and 7", or "Result 12 and the median of its CPU".
std::string CompareTitle(const std::vector<CompareColumn>& columns) {
  // "result 12", "result 40" and "result 7" join as "result 12, 40 and 7": the later labels lose
  // the seven characters of "result " and the last one follows "and".
  std::string title;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    std::string label = columns[i].label;
    if (i > 0 && columns[i].result && label.rfind("result ", 0) == 0) label.erase(0, 7);
    title += (i == 0 ? "" : i + 1 == columns.size() ? " and " : ", ") + label;
  }
  // The s goes in after the six letters of "result", so the first label has to begin with that
  // word whenever the second column is a result.
  if (columns.size() > 1 && columns[1].result) title.insert(6, "s");
  // std::toupper is undefined for a negative char, which a byte above 127 can be; hence the cast
  // to unsigned char first.
  title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
  return title;
}

}  // namespace

std::string ComparePage(const std::vector<CompareColumn>& columns, const GroupDistributions& all) {
  std::string body =
      "<h1>Korvane</h1><h2>Side by side</h2>\n<div class=wide><table "
      "class=compare><tr><th scope=col>Figure</th>";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // A single column needs no number; with several, these are the numbers the chart marks carry.
    // The heading goes in unchanged, so it has to arrive as finished HTML.
    body += "<th scope=col>" + (columns.size() > 1 ? std::to_string(i + 1) + ". " : "") +
            columns[i].heading + "</th>";
  }
  body += "</tr>\n";
  body += CompareFigureRows(columns);
  body += CompareFactRows(columns);
  body +=
      "</table></div>\n<p class=note>Differences are in percent against the first column: "
      "<span class=\"diff better\">&#9650; green</span> better, <span class=\"diff "
      "worse\">&#9660; red</span> worse (for every figure higher is better).</p>\n";
  // Comes after the table, whose score row it qualifies, and adds nothing when the results
  // measured the same areas.
  body += AreasNote(columns);

  body += "<h3>Among all results</h3>\n<div class=charts>";
  body += CompareCharts(columns, all);
  body += "</div>\n";
  return HtmlPage(CompareTitle(columns) + " side by side - Korvane", body);
}

}  // namespace korvane_server
