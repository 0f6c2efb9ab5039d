// Shared page pieces; every text from a submission passes HtmlEscape.
#include "web/page_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "web/html.h"
#include "store/name_key.h"

namespace korvane_server {
namespace {

// The figures a list shows besides the score; a list sorted by another
// measure shows that one too.
const int kListFigures[] = {0, 1, 2, 4, 3, 5, 6, 7};

}  // namespace

std::string StandingText(const Standing& s, bool counted) {
  if (s.count == 1 && counted) return "the only result";
  const int64_t ties = std::max<int64_t>(0, s.equal - (counted ? 1 : 0));
  const int64_t above = s.count - s.less - s.equal;
  const std::string of = " of " + CountText(s.count) + (s.count == 1 ? " result" : " results");
  if (s.less == 0 && above == 0) return "as fast as " + CountText(ties) + of;
  // The share it is faster than, kept off 0 % and 100 % unless it is so.
  int64_t percent =
      std::llround(100.0 * static_cast<double>(s.less) / static_cast<double>(s.count));
  if (s.less > 0) percent = std::max<int64_t>(percent, 1);
  if (s.less < s.count) percent = std::min<int64_t>(percent, 99);
  return "faster than " + std::to_string(percent) + "%" + of +
         (ties > 0 ? ", as fast as " + CountText(ties) : std::string());
}

std::string PartialScoreText(const Submission& s) {
  const Score score = ScoreOf(s.figures);
  if (!score.overall || score.full) return std::string();
  return FigureText(*score.overall) + " over " + std::to_string(score.areasMeasured) + " of " +
         std::to_string(kAreaCount) + " areas";
}

std::string GroupPath(Scope scope, const std::string& name) {
  // The key, as the store keeps the name: short enough for any request line.
  return std::string(scope == Scope::kSameCpu ? "/cpu" : "/board") +
         "?name=" + UrlEncode(NameKey(name));
}

std::string GroupLink(Scope scope, const std::string& name) {
  return "<a href=\"" + HtmlEscape(GroupPath(scope, name)) + "\">" +
         (name.empty() ? std::string("(none)") : HtmlEscape(name)) + "</a>";
}

std::string MeasureText(const Measures& measures, int m) {
  const auto& v = measures[static_cast<std::size_t>(m)];
  return v ? HtmlEscape(FigureWithUnit(*v, MeasureUnit(m))) : std::string("not measured");
}

std::string ResultList(const ListPlace& place, const ListRequest& request,
                       const std::vector<FoundResult>& results, bool more, bool exports) {
  QueryParams base = place.fixed;
  for (auto& p : ListParams(request, false)) base.insert(p);
  const auto link = [&](const QueryParams& extra) {
    QueryParams all = base;
    for (const auto& p : extra) all.insert(p);
    return HtmlEscape(place.path + QueryString(all));
  };
  std::vector<int> columns = {kScoreMeasure};
  for (int f : kListFigures) columns.push_back(f);
  if (request.sort >= 0 && std::find(columns.begin(), columns.end(), request.sort) == columns.end())
    columns.push_back(request.sort);

  std::string out = "<form method=get action=\"/compare\"><div class=wide><table class=list>";
  out += "<tr><th scope=col>Compare</th><th scope=col><a href=\"" + link({}) + "\">Result</a>" +
         (request.sort < 0 ? (request.ascending ? " &#9650;" : " &#9660;") : "") +
         "</th><th scope=col>Received</th><th scope=col>CPU</th><th scope=col>Video board</th>"
         "<th scope=col>OS</th>";
  for (int m : columns) {
    const bool sorted = request.sort == m;
    QueryParams sort = {{"sort", std::string(MeasureKey(m))}};
    if (sorted && !request.ascending) sort.emplace("order", "asc");
    std::string unit(MeasureUnit(m));
    out += "<th scope=col class=num><a href=\"" + link(sort) + "\">" + HtmlEscape(MeasureLabel(m)) +
           "</a>" + (unit.empty() ? "" : " (" + unit + ")") +
           (sorted ? (request.ascending ? " &#9650;" : " &#9660;") : "") + "</th>";
  }
  out += "</tr>\n";
  for (const FoundResult& found : results) {
    const StoredResult& r = found.result;
    const Facts& f = r.submission.facts;
    const std::string id = std::to_string(r.id);
    const Measures measures = MeasuresOf(r.submission);
    out += "<tr><td><label><input type=checkbox name=ids value=" + id + "> compare</label></td>" +
           "<td><a href=\"/results/" + id + "\">" + id + "</a>" +
           (r.submission.busy ? std::string(" <span class=busy title=\"other programs kept the "
                                            "machine busy: in no median or ranking\">busy</span>")
                              : std::string()) +
           "</td><td>" + HtmlEscape(UtcText(r.receivedAt)) + "</td><td>" +
           GroupLink(Scope::kSameCpu, f.cpuName) + "</td><td>" +
           GroupLink(Scope::kSameVideo, f.videoBoard) + "</td><td>" + HtmlEscape(f.os) + "</td>";
    for (int m : columns) {
      const auto& v = measures[static_cast<std::size_t>(m)];
      const std::string partial = m == kScoreMeasure ? PartialScoreText(r.submission) : "";
      out += "<td class=num>" +
             (v                  ? HtmlEscape(FigureText(*v))
              : !partial.empty() ? "<span class=partial>" + HtmlEscape(partial) + "</span>"
                                 : std::string("&#8211;")) +
             "</td>";
    }
    out += "</tr>\n";
  }
  if (results.empty()) {
    out += "<tr><td colspan=" + std::to_string(6 + columns.size()) + ">No results.</td></tr>\n";
  }
  out += "</table></div>\n<p><button type=submit>Compare the ticked results</button> (two to four)";
  QueryParams order;
  if (request.sort >= 0) order.emplace("sort", std::string(MeasureKey(request.sort)));
  if (request.ascending) order.emplace("order", "asc");
  if (request.after) out += " &#183; <a href=\"" + link(order) + "\">First page</a>";
  if (more && !results.empty()) {
    QueryParams next = order;
    for (auto& p : CursorParams(request, results.back())) next.insert(std::move(p));
    out += " &#183; <a rel=next href=\"" + link(next) + "\">Next page</a>";
  }
  if (exports) {
    QueryParams all = base;
    for (const auto& p : order) all.insert(p);
    const std::string q = HtmlEscape(QueryString(all));
    out += " &#183; Download: <a class=csv href=\"/search.csv" + q +
           "\">CSV</a>, <a class=json href=\"/api/search" + q + "\">JSON</a>";
  }
  out += "</p></form>\n";
  return out;
}

std::string SearchForm(const ListRequest& r) {
  const auto field = [](const char* name, const char* label, const std::string& value,
                        const char* type, const char* hint) {
    return std::string("<label for=f-") + name + ">" + label + "<input id=f-" + name +
           " name=" + name + " type=" + type + " value=\"" + HtmlEscape(value) +
           "\" placeholder=\"" + hint + "\"></label>";
  };
  std::string out = "<form class=search method=get action=\"/search\" role=search>";
  out += field("cpu", "CPU name", r.cpu, "search", "part of the name");
  out += field("board", "Video board", r.board, "search", "part of the name");
  out += field("os", "OS", r.os, "search", "part of the name");
  out += field("from", "Received from", r.from, "date", "YYYY-MM-DD");
  out += field("to", "to", r.to, "date", "YYYY-MM-DD");
  out += "<label for=f-sort>Sort by<select id=f-sort name=sort><option value=new" +
         std::string(r.sort < 0 ? " selected" : "") + ">Newest first</option>";
  for (int m : MeasureOrder()) {
    out += "<option value=" + std::string(MeasureKey(m)) + (r.sort == m ? " selected" : "") + ">" +
           HtmlEscape(MeasureLabel(m)) + "</option>";
  }
  out += "</select></label><button type=submit>Search</button></form>\n";
  return out;
}

}  // namespace korvane_server
