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

// `counted` tells whether the result described is itself among those in `s`. If so, it is one of
// `s.equal` and has to be left out when ties are named.
std::string StandingText(const Standing& s, bool counted) {
  if (s.count == 1 && counted) return "the only result";
  const int64_t ties = std::max<int64_t>(0, s.equal - (counted ? 1 : 0));
  // What is neither slower nor equal must be faster; the standing does not hold this number
  // itself.
  const int64_t above = s.count - s.less - s.equal;
  const std::string of = " of " + CountText(s.count) + (s.count == 1 ? " result" : " results");
  // Here all results in the group are equal, and a percentage would read as "faster than 0%". With
  // five equal results, one of them this one, the text is "as fast as 4 of 5 results". An empty
  // group also ends here, before the division below.
  if (s.less == 0 && above == 0) return "as fast as " + CountText(ties) + of;
  // The share it is faster than, kept off 0 % and 100 % unless it is so.
  int64_t percent =
      std::llround(100.0 * static_cast<double>(s.less) / static_cast<double>(s.count));
  // Rounding must not claim an extreme. Faster than 1 of 1000 is 0.1 and would round to 0, so it
  // is raised to 1; faster than 999 of 1000 is 99.9 and would round to 100, so it is held at 99.
  // 100 remains only if every counted result is slower.
  if (s.less > 0) percent = std::max<int64_t>(percent, 1);
  if (s.less < s.count) percent = std::min<int64_t>(percent, 99);
  return "faster than " + std::to_string(percent) + "%" + of +
         (ties > 0 ? ", as fast as " + CountText(ties) : std::string());
}

std::string PartialScoreText(const Submission& s) {
  const Score score = ScoreOf(s.figures);
  // Empty in two cases: no overall score exists, or the score is full and needs no remark about
  // its areas. Callers take the empty text as "nothing to say".
  if (!score.overall || score.full) return std::string();
  return FigureText(*score.overall) + " over " + std::to_string(score.areasMeasured) + " of " +
         std::to_string(kAreaCount) + " areas";
}

// The address is percent-encoded but not yet escaped for HTML; GroupLink does that when it puts it
// into an attribute.
std::string GroupPath(Scope scope, const std::string& name) {
  // The key, as the store keeps the name: short enough for any request line.
  return std::string(scope == Scope::kSameCpu ? "/cpu" : "/board") +
         "?name=" + UrlEncode(NameKey(name));
}

std::string GroupLink(Scope scope, const std::string& name) {
  // The address carries the key while the visible text keeps the name as sent. An empty name still
  // gets a link, shown as "(none)", since a link without text could not be seen.
  return "<a href=\"" + HtmlEscape(GroupPath(scope, name)) + "\">" +
         (name.empty() ? std::string("(none)") : HtmlEscape(name)) + "</a>";
}

// Returns HTML, already escaped, so it goes into a page as it is.
std::string MeasureText(const Measures& measures, int m) {
  const auto& v = measures[static_cast<std::size_t>(m)];
  return v ? HtmlEscape(FigureWithUnit(*v, MeasureUnit(m))) : std::string("not measured");
}

std::string ListCountText(const ListView& v) {
  // A negative count means that no count is known, which differs from zero: zero is written as "0
  // results".
  if (v.count < 0) return std::string();
  if (v.moreThan) return "more than " + CountText(v.count) + " results";
  return CountText(v.count) + (v.count == 1 ? " result" : " results");
}

// Returns plain text that contains what the visitor typed, so it has to be escaped before it
// enters a page, as ResultList does. Filters are joined by commas and the order comes last: a CPU
// filter "486" and an OS filter "NT" give "CPU name containing “486”, OS containing “NT”, newest
// first".
std::string ListDescription(const ListRequest& r) {
  std::string what;
  const auto add = [&](const std::string& text) { what += (what.empty() ? "" : ", ") + text; };
  const auto quoted = [](const std::string& t) { return "\xE2\x80\x9C" + t + "\xE2\x80\x9D"; };
  if (!r.cpu.empty()) add("CPU name containing " + quoted(r.cpu));
  if (!r.board.empty()) add("video board containing " + quoted(r.board));
  if (!r.os.empty()) add("OS containing " + quoted(r.os));
  if (!r.from.empty() && !r.to.empty()) {
    add("received " + r.from + " to " + r.to);
  } else if (!r.from.empty()) {
    add("received from " + r.from);
  } else if (!r.to.empty()) {
    add("received up to " + r.to);
  }
  if (r.exactCpu) add("this CPU's results");
  if (r.exactBoard) add("this video board's results");
  if (what.empty()) what = "all results";
  // A negative sort stands for no measure, that is, the order by date received; it must be handled
  // before MeasureLabel is asked for a name.
  if (r.sort < 0) return what + (r.ascending ? ", oldest first" : ", newest first");
  return what + ", sorted by " + std::string(MeasureLabel(r.sort)) +
         (r.ascending ? ", lowest first" : ", highest first");
}

namespace {

// Addresses of the list's own pages: its place and request, more parameters.
struct ListLinks {
  // Held by reference, so the place must live as long as this object. ResultList keeps both within
  // one call.
  const ListPlace& place;
  QueryParams base;
  std::string operator()(const QueryParams& extra) const {
    QueryParams all = base;
    for (const auto& p : extra) all.insert(p);
    // The address comes back escaped for HTML and goes straight into a quoted href; escaping it
    // again would break the "&" between parameters.
    return HtmlEscape(place.path + QueryString(all));
  }
};

// The heads of the measure columns, each a link that sorts by it.
std::string MeasureHeads(const ListRequest& request, const std::vector<int>& columns, int key,
                         const ListLinks& link) {
  std::string out;
  for (int m : columns) {
    const bool sorted = request.sort == m;
    QueryParams sort = {{"sort", std::string(MeasureKey(m))}};
    // Makes the head a switch. A column not sorted yet links to highest first, one sorted highest
    // first links to lowest first, and one sorted lowest first gets no order parameter and so
    // returns to highest first. No cursor is passed, so a new order starts at its first page.
    if (sorted && !request.ascending) sort.emplace("order", "asc");
    std::string unit(MeasureUnit(m));
    // Columns other than the key one are marked `opt`, which the page style hides on a narrow
    // screen. ResultRow marks its cells by the same test, so heads and cells disappear together.
    out += std::string("<th scope=col class=\"num") + (m == key ? "" : " opt") + "\"><a href=\"" +
           link(sort) + "\">" + HtmlEscape(MeasureLabel(m)) + "</a>" +
           (unit.empty() ? "" : " (" + unit + ")") +
           (sorted ? (request.ascending ? " &#9650;" : " &#9660;") : "") + "</th>";
  }
  return out;
}

// One result's row.
std::string ResultRow(const FoundResult& found, const std::vector<int>& columns, int key) {
  std::string out;
  const StoredResult& r = found.result;
  const Facts& f = r.submission.facts;
  const std::string id = std::to_string(r.id);
  const Measures measures = MeasuresOf(r.submission);
  const std::string when = UtcText(r.receivedAt);
  // The day alone on a phone; the time beside it on wider screens.
  const std::string day = when.size() > 10 && when[10] == ' ' ? when.substr(0, 10) : when;
  // The space at position 10 shows that UtcText recognised the time; otherwise the whole text is
  // shown as the day. The time keeps its leading space, which separates it from the day when both
  // are visible.
  const std::string time = when.size() > 10 && when[10] == ' ' ? when.substr(10) : "";
  // The checkbox only works inside the form that ResultList opens: ticked rows are sent to
  // /compare as repeated `ids` values.
  out += "<tr><td class=pick><label><input type=checkbox name=ids value=" + id +
         "><span class=say> compare</span></label></td><td class=rid><a href=\"/results/" + id +
         "\">" + id + "</a>" +
         (r.submission.busy ? std::string(" <span class=busy title=\"other programs kept the "
                                          "machine busy: in no median or ranking\">busy</span>")
                            : std::string()) +
         "</td><td class=day>" + HtmlEscape(day) +
         (time.empty() ? "" : "<span class=time>" + HtmlEscape(time) + "</span>") +
         "</td><td class=name>" + GroupLink(Scope::kSameCpu, f.cpuName) +
         "</td><td class=\"name opt\">" + GroupLink(Scope::kSameVideo, f.videoBoard) +
         "</td><td class=opt>" + HtmlEscape(f.os) + "</td>";
  for (int m : columns) {
    const auto& v = measures[static_cast<std::size_t>(m)];
    // Only the score column can show a partial score. A measured value comes first, then the
    // partial text, then a dash, so a cell is not left blank.
    const std::string partial = m == kScoreMeasure ? PartialScoreText(r.submission) : "";
    out += std::string("<td class=\"num") + (m == key ? "" : " opt") + "\">" +
           (v                  ? HtmlEscape(FigureText(*v))
            : !partial.empty() ? "<span class=partial>" + HtmlEscape(partial) + "</span>"
                               : std::string("&#8211;")) +
           "</td>";
  }
  return out + "</tr>\n";
}

// The first, previous and next pages, and the downloads.
std::string PageLinks(const ListRequest& request, const ListView& view, bool exports,
                      const ListLinks& link) {
  const std::vector<FoundResult>& results = view.results;
  std::string out;
  // The order has to travel with each page link, because a cursor is a place in one particular
  // order. Defaults are left out to keep the addresses short.
  QueryParams order;
  if (request.sort >= 0) order.emplace("sort", std::string(MeasureKey(request.sort)));
  if (request.ascending) order.emplace("order", "asc");
  if (view.earlier) {
    out += " &#183; <a href=\"" + link(order) + "\">First page</a>";
    // A page without results has no row to take a cursor from, so only the link to the first page
    // is offered.
    if (!results.empty()) {
      QueryParams previous = order;
      // The previous page is described from the first row shown, the next page from the last one.
      // Mixing up front and back would repeat or skip results.
      for (auto& p : CursorParams(request, results.front(), true)) previous.insert(std::move(p));
      out += " &#183; <a rel=prev href=\"" + link(previous) + "\">Previous page</a>";
    }
  }
  if (view.more && !results.empty()) {
    QueryParams next = order;
    for (auto& p : CursorParams(request, results.back())) next.insert(std::move(p));
    out += " &#183; <a rel=next href=\"" + link(next) + "\">Next page</a>";
  }
  if (exports) {
    // Built from the parameters and not through `link`, as the downloads have paths of their own.
    // No cursor is added, so they cover the list from its start, in the same order.
    QueryParams all = link.base;
    for (const auto& p : order) all.insert(p);
    const std::string q = HtmlEscape(QueryString(all));
    out += " &#183; Download: <a class=csv href=\"/search.csv" + q +
           "\">CSV</a>, <a class=json href=\"/api/search" + q + "\">JSON</a>";
  }
  return out;
}

}  // namespace

std::string ResultList(const ListPlace& place, const ListRequest& request, const ListView& view,
                       bool exports) {
  const std::vector<FoundResult>& results = view.results;
  ListLinks link{place, place.fixed};
  // The place's fixed parameters and the request's own go into the base once, so that each link
  // below keeps the filters and adds only what differs.
  for (auto& p : ListParams(request, false)) link.base.insert(p);
  std::vector<int> columns = {kScoreMeasure};
  for (int f : kListFigures) columns.push_back(f);
  // A measure already among the standard columns must not be added again, or it would appear
  // twice. Heads and rows both loop over this one list, which keeps them aligned.
  if (request.sort >= 0 && std::find(columns.begin(), columns.end(), request.sort) == columns.end())
    columns.push_back(request.sort);
  // The figure a phone keeps: the sorted one, else the score.
  const int key = request.sort >= 0 ? request.sort : kScoreMeasure;

  std::string out = "<p class=count>";
  // An unknown count is negative; the line then holds only the description.
  if (view.count >= 0) out += "<strong>" + ListCountText(view) + "</strong>: ";
  out += HtmlEscape(ListDescription(request)) + ".</p>\n";
  // The heads, the form and the page links are still written for an empty list, so a visitor who
  // has paged past the end can go back.
  if (results.empty()) {
    out += "<p class=empty>No result matches " + HtmlEscape(ListDescription(request)) +
           (view.earlier ? " after this point" : std::string()) +
           ". Shorten a name, widen the dates or clear a field.</p>\n";
  }
  out += "<form method=get action=\"/compare\"><div class=wide><table class=list>";
  // The "Result" head links without a sort parameter and so brings back the order by date
  // received; its arrow appears only while that order is in use.
  out += "<tr><th scope=col class=pick>Compare</th><th scope=col><a href=\"" + link({}) +
         "\">Result</a>" + (request.sort < 0 ? (request.ascending ? " &#9650;" : " &#9660;") : "") +
         "</th><th scope=col>Received</th><th scope=col>CPU</th><th scope=col class=opt>Video "
         "board</th><th scope=col class=opt>OS</th>";
  out += MeasureHeads(request, columns, key, link);
  out += "</tr>\n";
  for (const FoundResult& found : results) out += ResultRow(found, columns, key);
  out +=
      "</table></div>\n<p class=pages><button type=submit>Compare the ticked results</button> "
      "(two to four)";
  out += PageLinks(request, view, exports, link);
  out += "</p></form>\n";
  return out;
}

std::string SearchForm(const ListRequest& r) {
  // Only `value` comes from the request and is escaped. The name, label, type and hint are
  // literals from the calls below and are written as they are, so they must not hold characters
  // special to HTML.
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
  // The form is filled from the request it belongs to, so the fields and choices survive a search.
  // "new" is the choice that stands for a negative sort.
  out += "<label for=f-sort>Sort by<select id=f-sort name=sort><option value=new" +
         std::string(r.sort < 0 ? " selected" : "") + ">Date received</option>";
  // The option values are the same measure keys that the column heads put into their links, so the
  // form and the heads ask for an order in the same way.
  for (int m : MeasureOrder()) {
    out += "<option value=" + std::string(MeasureKey(m)) + (r.sort == m ? " selected" : "") + ">" +
           HtmlEscape(MeasureLabel(m)) + "</option>";
  }
  out +=
      "</select></label><label for=f-order>Order<select id=f-order name=order><option "
      "value=desc" +
      std::string(r.ascending ? "" : " selected") +
      ">Highest or newest first</option><option value=asc" +
      std::string(r.ascending ? " selected" : "") +
      ">Lowest or oldest first</option></select></label><button type=submit>Search</button>"
      "</form>\n";
  return out;
}

}  // namespace korvane_server
