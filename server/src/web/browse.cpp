// List requests: parsing, links and their resolution against the names.
#include "web/browse.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "web/html.h"
#include "store/name_key.h"
#include "intake/number_text.h"

namespace korvane_server {
namespace {

// Reads a list's query parameters into a ListRequest, writes a request or a row back as link
// parameters, and turns a request into the query the store runs. ParseListRequest passes one
// request and one problem text through its readers in turn; a later complaint replaces an earlier
// one, and the order has to be read before the cursor, whose check depends on the sort.
// ResolveQuery is the later step that needs the store: it looks typed names up among the stored
// ones and makes UTC times of the days.
const std::string* Param(const QueryParams& params, const char* name) {
  const auto it = params.find(name);
  return it == params.end() ? nullptr : &it->second;
}

// "YYYY-MM-DD" as the UTC time of its midnight, `days` later; none for
// anything else or a day that does not exist.
std::optional<std::string> DayStart(const std::string& day, int days) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // With ten characters required, a fourth item scanned means the day ended early: "2026-1-018"
  // reads 1 and 01, then leaves 8 for the tail.
  if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 ||
      day[4] != '-' || day[7] != '-') {
    return std::nullopt;
  }
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  // timegm carries an impossible day into the next month, 2026-02-30 to 2 March, so turning the
  // time back into a date and comparing shows that the day does not exist.
  const std::time_t t = timegm(&tm);
  std::tm check{};
  gmtime_r(&t, &check);
  if (check.tm_year != y - 1900 || check.tm_mon != m - 1 || check.tm_mday != d) return std::nullopt;
  const std::time_t shifted = t + static_cast<std::time_t>(days) * 86400;
  gmtime_r(&shifted, &check);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &check);
  return std::string(buffer);
}

std::optional<int64_t> WholeNumber(const std::string& text) {
  // Eighteen digits fit a 64-bit integer, which keeps std::stoll from throwing; the loop turns
  // down signs and spaces.
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::stoll(text);
}

// Lower case of ASCII letters and of the Latin-1 capitals À..Þ (but ×) in UTF-8.
std::string Folded(const std::string& text) {
  std::string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b >= 'A' && b <= 'Z') {
      out[i] = static_cast<char>(b + 32);
    } else if (b == 0xC3 && i + 1 < out.size()) {
      // These capitals are C3 80 to C3 9E and their small letters lie 0x20 higher: C3 89 (É)
      // becomes C3 A9 (é). The text keeps its length.
      const auto n = static_cast<unsigned char>(out[i + 1]);
      if (n >= 0x80 && n <= 0x9E && n != 0x97) out[i + 1] = static_cast<char>(n + 0x20);
      ++i;
    }
  }
  return out;
}

// No value means no filter at all, unlike a filter without names, which matches nothing. An exact
// name, even an empty one, takes precedence over the typed part.
std::optional<NameFilter> Resolve(Store& store, NameKind kind, const std::string& part,
                                  const std::optional<std::string>& exact, int64_t& total,
                                  std::string& problem) {
  if (part.empty() && !exact) return std::nullopt;
  NameFilter filter;
  const std::string folded = Folded(part);
  int64_t all = 0;
  for (NameCount& n : store.Names(kind)) {
    all += n.count;
    const bool match =
        exact ? n.name == NameKey(*exact) : Folded(n.name).find(folded) != std::string::npos;
    if (!match) continue;
    filter.matched += n.count;
    filter.busy += n.busy;
    filter.names.push_back(std::move(n.name));
  }
  // `all` also counts the names that did not match. The largest sum among the kinds looked up
  // becomes the total; without a name filter it stays as it was.
  total = std::max(total, all);
  // 1024 names still pass, 1025 do not. The filter is returned in full either way, so the caller
  // has to look at `problem` before running the query.
  if (filter.names.size() > kMaxNamesMatched) {
    problem = "\"" + part + "\" matches " + CountText(static_cast<int64_t>(filter.names.size())) +
              " different names; type more of the name.";
  }
  return filter;
}

}  // namespace

std::string CursorText(double value) {
  char buffer[64];
  // The shortest text of a double takes at most 24 characters, so the buffer is large enough and
  // the error code can be ignored.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::string CpuNameOf(const std::string& typed) {
  // "(" digits ") " name " @ " digits " MHz", either part alone too.
  std::string name = typed;
  // In "(4) GenuineIntel Family 6" the digits end at i = 2, ") " follows, and four characters go.
  // In "() x" i stays 1 and the text is kept.
  if (name.size() > 3 && name[0] == '(') {
    std::size_t i = 1;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    if (i > 1 && name.compare(i, 2, ") ") == 0) name.erase(0, i + 2);
  }
  // The last " @ " is taken, so an earlier one stays in the name. The 7 is " @ " and " MHz"
  // together; a longer rest has room for at least one digit.
  const std::size_t at = name.rfind(" @ ");
  if (at != std::string::npos && name.size() > at + 7 &&
      name.compare(name.size() - 4, 4, " MHz") == 0) {
    bool digits = true;
    for (std::size_t i = at + 3; i + 4 < name.size(); ++i)
      digits = digits && name[i] >= '0' && name[i] <= '9';
    if (digits) name.erase(at);
  }
  return name;
}

bool ContainsFolded(const std::string& text, const std::string& part) {
  return Folded(text).find(Folded(part)) != std::string::npos;
}

namespace {

// from= and to=: whole days, the range not backwards.
void ReadDates(const QueryParams& params, ListRequest& r, std::string& problem) {
  if (const std::string* v = Param(params, "from")) r.from = *v;
  if (const std::string* v = Param(params, "to")) r.to = *v;
  for (const std::string* day : {&r.from, &r.to}) {
    if (!day->empty() && !DayStart(*day, 0)) {
      problem = "A date is written as YYYY-MM-DD, for example 2026-12-18.";
    }
  }
  // Both written alike, so the texts compare as the days do.
  if (problem.empty() && !r.from.empty() && !r.to.empty() && r.from > r.to) {
    problem = "The range of dates ends (" + r.to + ") before it begins (" + r.from +
              "): no result can lie in it. Swap the two dates.";
  }
}

// sort= and order=.
void ReadOrder(const QueryParams& params, ListRequest& r, std::string& problem) {
  if (const std::string* v = Param(params, "sort"); v && !v->empty() && *v != "new") {
    const auto m = MeasureByKey(*v);
    if (!m) {
      problem = "There is no figure \"" + *v + "\" to sort by.";
    } else {
      r.sort = *m;
    }
  }
  if (const std::string* v = Param(params, "order"); v && !v->empty()) {
    if (*v != "asc" && *v != "desc") problem = "The order is asc or desc.";
    r.ascending = *v == "asc";
  }
}

// after= or before= a result, with at= its value of the sorted measure.
void ReadCursor(const QueryParams& params, ListRequest& r, std::string& problem) {
  const std::string* after = Param(params, "after");
  const std::string* before = Param(params, "before");
  if (after && before && !after->empty() && !before->empty()) {
    problem = "A page continues after a result or before one, not both.";
    return;
  }
  // An empty after= counts as absent, so before= can still apply. Comparing the pointers then
  // tells which of the two was taken.
  const std::string* v = after && !after->empty() ? after : before;
  if (!v || v->empty()) return;
  r.before = v == before;
  const auto id = WholeNumber(*v);
  std::optional<double> at;
  bool missing = false;
  if (const std::string* a = Param(params, "at")) {
    const auto d = ParseDecimalText(*a);
    if (d && std::isfinite(d->value)) at = d->value;
    missing = *a == "none";
  }
  // Newest first needs the id alone. A list sorted by a measure also needs the row's place in it,
  // a finite number or "none"; for "none" the cursor's value is a mere 0 and `missing` counts.
  if (!id || (r.sort >= 0 && !at && !missing)) {
    problem = "The page to continue after is not one this server wrote.";
  } else {
    r.after = ResultQuery::Cursor{*id, at.value_or(0), missing};
  }
}

// busy= and limit=.
void ReadPage(const QueryParams& params, ListRequest& r, std::string& problem) {
  if (const std::string* v = Param(params, "busy"); v && !v->empty()) {
    if (*v != "0" && *v != "1") problem = "busy is 1 (busy machines listed too) or 0.";
    r.busy = *v == "1";
  }
  if (const std::string* v = Param(params, "limit"); v && !v->empty()) {
    const auto n = WholeNumber(*v);
    if (!n || *n < 1 || *n > kMaxListLimit) {
      problem = "limit is a number from 1 to " + std::to_string(kMaxListLimit) + ".";
    } else {
      r.limit = static_cast<int>(*n);
    }
  }
}

}  // namespace

ListParse ParseListRequest(const QueryParams& params) {
  ListParse parse;
  ListRequest& r = parse.request;
  if (const std::string* v = Param(params, "cpu")) r.cpu = *v;
  // Only the typed part is reduced to the name; cpu_name keeps its text, being compared as a
  // whole.
  r.cpu = CpuNameOf(r.cpu);
  if (const std::string* v = Param(params, "board")) r.board = *v;
  if (const std::string* v = Param(params, "os")) r.os = *v;
  if (const std::string* v = Param(params, "cpu_name")) r.exactCpu = *v;
  if (const std::string* v = Param(params, "board_name")) r.exactBoard = *v;
  ReadDates(params, r, parse.problem);
  ReadOrder(params, r, parse.problem);
  ReadCursor(params, r, parse.problem);
  ReadPage(params, r, parse.problem);
  return parse;
}

// Defaults are left out, so a plain list gives no parameters. The limit is not carried: a link
// made from these alone goes back to 50 rows.
QueryParams ListParams(const ListRequest& r, bool withSort) {
  QueryParams p;
  const auto add = [&](const char* name, const std::string& value) {
    if (!value.empty()) p.emplace(name, value);
  };
  add("cpu", r.cpu);
  add("board", r.board);
  add("os", r.os);
  add("from", r.from);
  add("to", r.to);
  // Written even when empty, since it then asks for the results without a name; an empty part
  // would mean no filter.
  if (r.exactCpu) p.emplace("cpu_name", *r.exactCpu);
  if (r.exactBoard) p.emplace("board_name", *r.exactBoard);
  if (withSort && r.sort >= 0) p.emplace("sort", std::string(MeasureKey(r.sort)));
  if (withSort && r.ascending) p.emplace("order", "asc");
  if (r.busy) p.emplace("busy", "1");
  return p;
}

// Row 12 with the value 1212.9 gives after=12 and at=1212.9, which ReadCursor turns back into the
// same cursor.
QueryParams CursorParams(const ListRequest& request, const FoundResult& row, bool before) {
  QueryParams p = {{before ? "before" : "after", std::to_string(row.result.id)}};
  if (request.sort < 0) return p;
  p.emplace("at", row.missing ? std::string("none") : CursorText(row.sortValue));
  return p;
}

// No parameters give an empty text, without "?". The multimap sorts them by name, whatever order
// they were added in.
std::string QueryString(const QueryParams& params) {
  std::string q;
  for (const auto& [name, value] : params) {
    q += (q.empty() ? "?" : "&") + UrlEncode(name) + "=" + UrlEncode(value);
  }
  return q;
}

ResolvedQuery ResolveQuery(Store& store, const ListRequest& r) {
  ResolvedQuery resolved;
  ResultQuery& q = resolved.query;
  q.cpu = Resolve(store, NameKind::kCpu, r.cpu, r.exactCpu, q.total, resolved.problem);
  q.video = Resolve(store, NameKind::kVideo, r.board, r.exactBoard, q.total, resolved.problem);
  q.os = Resolve(store, NameKind::kOs, r.os, std::nullopt, q.total, resolved.problem);
  if (!r.from.empty()) q.from = DayStart(r.from, 0).value_or(std::string());
  // The last day is included but the query's end is not, so to=2026-12-18 becomes
  // 2026-12-19T00:00:00Z. A day that does not parse leaves the end open; ParseListRequest reports
  // such a day.
  if (!r.to.empty()) q.to = DayStart(r.to, 1).value_or(std::string());
  q.sort = r.sort;
  q.ascending = r.ascending;
  q.after = r.after;
  q.reverse = r.before;
  q.limit = r.limit;
  q.withBusy = r.busy;
  return resolved;
}

}  // namespace korvane_server
