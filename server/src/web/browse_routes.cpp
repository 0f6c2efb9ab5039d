// Browsing: the front page, searches as pages and JSON, a CPU's or a
// board's page, the rankings and comparisons.
#include <algorithm>
#include <utility>

#include "web/browse_pages.h"
#include "web/caching.h"
#include "web/installers.h"
#include "web/json.h"
#include "web/page_parts.h"
#include "web/pages.h"
#include "web/route_parts.h"

namespace korvane_server {
namespace {

// Turns browsing requests into pages or JSON: a handler checks the query, reads the store or the
// shared ranking cache, and gives what it found to a page or JSON builder. A failed check writes
// its error answer and returns before anything is read. InstallBrowseRoutes ties the handlers to
// their paths and wraps each in Cached, which sets the caching headers after the handler has run,
// so handlers only set status and body.
constexpr int kFrontLatest = 20;
// Counts distinct stored results, since ComparedIds drops repeats; the median column of with= is
// not counted.
constexpr int kMaxCompared = 4;

void GroupRoute(Store& store, int minGroup, Scope scope, const Request& req, Response& res) {
  if (!req.has_param("name")) {
    BadRequest(res, std::string("Name the ") + (scope == Scope::kSameCpu ? "CPU" : "video board") +
                        " with ?name=.");
    return;
  }
  const std::string name = req.get_param_value("name");
  ListParse parse = ParseListRequest(req.params);
  if (!parse.problem.empty()) {
    BadRequest(res, parse.problem);
    return;
  }
  ListRequest& request = parse.request;
  // Any CPU or board choice that parsing left in the request goes, so the page's own name alone
  // picks the group. The other parsed fields still shape the list.
  request.cpu.clear();
  request.board.clear();
  request.exactCpu.reset();
  request.exactBoard.reset();
  (scope == Scope::kSameCpu ? request.exactCpu : request.exactBoard) = name;
  const GroupDistributions groups = store.GroupOf(scope, name);
  bool any = false;
  for (const Standing& g : groups) any = any || g.count > 0;
  const ListPage page = ReadList(store, request);
  // Both must be empty for a 404. A stored result without figures counts in no distribution but
  // can still be listed, and this request's list can be empty although the group has figures.
  if (!any && page.view.results.empty()) {
    NotFound(res, std::string("No result of that ") +
                      (scope == Scope::kSameCpu ? "CPU" : "video board") + " is stored.");
    return;
  }
  res.set_content(
      GroupPage(scope, name, groups, store.TrendsOf(scope, name), request, page.view, minGroup),
      kHtml);
}

void TopRoute(RankingCache& rankings, Scope scope, const Request& req, Response& res) {
  // Without measure= the ranking is by overall score; an unknown key is refused rather than
  // replaced by this default.
  int measure = kScoreMeasure;
  if (req.has_param("measure")) {
    const auto m = MeasureByKey(req.get_param_value("measure"));
    if (!m) {
      BadRequest(res, "There is no such figure.");
      return;
    }
    measure = *m;
  }
  // `r` refers into what `all` holds, so `all` must stay in scope until the page is built.
  const auto all = rankings.Get();
  const Rankings& r = scope == Scope::kSameCpu ? all->first : all->second;
  res.set_content(
      TopPage(scope, measure, r[static_cast<std::size_t>(measure)], rankings.MinGroup()), kHtml);
}

// The ids of /compare: repeated ids= (the list's boxes) or one comma list.
std::optional<std::vector<int64_t>> ComparedIds(const Request& req);

void CompareRoute(Store& store, const Request& req, Response& res) {
  const auto ids = ComparedIds(req);
  const std::string with = req.has_param("with") ? req.get_param_value("with") : std::string();
  // No value means a piece that is not an id, an empty list that none was named. A single id
  // passes here because with= can supply the second column.
  if (!ids || ids->empty() || ids->size() > kMaxCompared) {
    BadRequest(res,
               "Compare two to four results: /compare?ids=1,2 (or one result with=cpu or "
               "with=board).");
    return;
  }
  // A median belongs to one result's group, so ids=1,2&with=cpu is refused. An empty with= counts
  // as absent.
  if (!with.empty() && (ids->size() != 1 || (with != "cpu" && with != "board"))) {
    BadRequest(res, "with=cpu or with=board compares one result with its group's medians.");
    return;
  }
  if (with.empty() && ids->size() < 2) {
    BadRequest(res, "Tick at least two results to compare them.");
    return;
  }
  // Filled completely before any column is made: the columns keep pointers to these elements, and
  // a later push_back could move them. One missing id fails the whole comparison.
  std::vector<StoredResult> results;
  for (const int64_t id : *ids) {
    auto r = store.Get(id, false);
    if (!r) {
      NotFound(res, "No result " + std::to_string(id) + " is stored.");
      return;
    }
    results.push_back(std::move(*r));
  }
  std::vector<CompareColumn> columns;
  for (const StoredResult& r : results) {
    const std::string id = std::to_string(r.id);
    columns.push_back({"<a href=\"/results/" + id + "\">Result " + id + "</a>", "result " + id,
                       MeasuresOf(r.submission), &r});
  }
  if (!with.empty()) {
    const Scope scope = with == "cpu" ? Scope::kSameCpu : Scope::kSameVideo;
    // The check on with= above leaves exactly one result here, so the front one is the result
    // whose group is meant.
    const Facts& f = results.front().submission.facts;
    const std::string& key = scope == Scope::kSameCpu ? f.cpuName : f.videoBoard;
    const GroupDistributions group = store.GroupOf(scope, key);
    CompareColumn median;
    median.heading = "Median of " + GroupLink(scope, key);
    median.label =
        std::string("the median of its ") + (scope == Scope::kSameCpu ? "CPU" : "video board");
    for (std::size_t m = 0; m < kMeasureCount; ++m) {
      // A figure that no result in the group has keeps its default value, so it is not shown as a
      // real median.
      if (group[m].count > 0) median.values[m] = group[m].median;
    }
    columns.push_back(std::move(median));
  }
  // The charts' medians come from the bins (ComparePage): exact ones would
  // read inside a bin of every figure, most of the page's time.
  res.set_content(ComparePage(columns, store.GroupOf(Scope::kAll, std::string(), false)), kHtml);
}

// Gives the ids in the order first named, which becomes the column order: ids=3,1,3 gives 3 and 1.
// One unreadable piece rejects the whole request.
std::optional<std::vector<int64_t>> ComparedIds(const Request& req) {
  std::vector<int64_t> ids;
  const auto range = req.params.equal_range("ids");
  for (auto it = range.first; it != range.second; ++it) {
    std::size_t start = 0;
    const std::string& list = it->second;
    // A missing comma is taken as the end of the list, so the last step sets start to size + 1 and
    // ends the loop. For "1,,2" start runs 0, 2, 3, 5, and the empty middle piece is skipped.
    while (start <= list.size()) {
      const std::size_t comma = std::min(list.find(',', start), list.size());
      const std::string piece = list.substr(start, comma - start);
      if (!piece.empty()) {
        const auto id = IdOf(piece);
        if (!id) return std::nullopt;
        // Without this, ids=5,5 would pass as two results and compare one with itself.
        if (std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
      }
      start = comma + 1;
    }
  }
  return ids;
}

void FrontRoute(Store& store, RankingCache& rankings, Response& res) {
  FrontData data;
  data.count = store.Count();
  ListRequest latest;
  latest.limit = kFrontLatest;
  ListPage page = ReadList(store, latest);
  data.latest = std::move(page.view);
  const auto all = rankings.Get();
  // Copied, not moved: the cached rankings are shared with other requests.
  data.cpus = all->first;
  data.boards = all->second;
  data.minGroup = rankings.MinGroup();
  res.set_content(FrontPage(data), kHtml);
}

void SearchRoute(Store& store, const Request& req, Response& res) {
  ListParse parse = ParseListRequest(req.params);
  // A bad query still gets the search page, with the reason on it, rather than a bare error page.
  if (!parse.problem.empty()) {
    res.status = 400;
    res.set_content(SearchPage(parse.request, {}, parse.problem), kHtml);
    return;
  }
  const ListPage page = ReadList(store, parse.request);
  res.set_content(SearchPage(parse.request, page.view, page.problem), kHtml);
}

void SearchJsonRoute(Store& store, const Request& req, Response& res) {
  ListParse parse = ParseListRequest(req.params);
  ListPage page;
  if (parse.problem.empty()) page = ReadList(store, parse.request, false);
  // A parse problem skips the read and leaves the page empty, so at most one of the two stages has
  // a reason to report.
  const std::string problem = parse.problem.empty() ? page.problem : parse.problem;
  if (!problem.empty()) {
    res.status = 400;
    res.set_content(JsonError(problem), kJson);
    return;
  }
  res.set_content(SearchJson(page.view.results, NextPageLink("/api/search", parse.request, page)),
                  kJson);
}

}  // namespace

// The handlers hold the store by reference, so it must outlive the router; the ranking cache is
// kept alive by their shared pointers.
void InstallBrowseRoutes(Router& router, Store& store,
                         const std::shared_ptr<RankingCache>& rankings) {
  router.Get("/", Cached(kBriefly, false, [&store, rankings](const Request&, Response& res) {
               FrontRoute(store, *rankings, res);
             }));
  router.Get("/search", Cached(kBriefly, false, [&store](const Request& req, Response& res) {
               SearchRoute(store, req, res);
             }));
  router.Get("/api/search", Cached(kBriefly, false, [&store](const Request& req, Response& res) {
               SearchJsonRoute(store, req, res);
             }));
  // Read once here, so the group pages keep this value for as long as the routes live.
  const int minGroup = rankings->MinGroup();
  // The tag is a hash of the finished body, so a 304 saves sending the page, not building it.
  router.Get("/cpu", Cached(kAMinute, true, [&store, minGroup](const Request& req, Response& res) {
               GroupRoute(store, minGroup, Scope::kSameCpu, req, res);
             }));
  router.Get("/board",
             Cached(kAMinute, true, [&store, minGroup](const Request& req, Response& res) {
               GroupRoute(store, minGroup, Scope::kSameVideo, req, res);
             }));
  // The rankings are read again at most every 30 seconds (RankingCache).
  router.Get("/top/cpu", Cached(kHalfAMinute, false, [rankings](const Request& req, Response& res) {
               TopRoute(*rankings, Scope::kSameCpu, req, res);
             }));
  router.Get("/top/board",
             Cached(kHalfAMinute, false, [rankings](const Request& req, Response& res) {
               TopRoute(*rankings, Scope::kSameVideo, req, res);
             }));
  router.Get("/compare", Cached(kAMinute, true, [&store](const Request& req, Response& res) {
               CompareRoute(store, req, res);
             }));
}

}  // namespace korvane_server
