// Routes. A submission is decoded, checked and stored whole before anything
// is answered; every refusal answers a page naming the problem and leaves
// the store as it was.
#include "app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>

#include "browse.h"
#include "browse_pages.h"
#include "csv.h"
#include "field_table.h"
#include "json.h"
#include "page_parts.h"
#include "pages.h"
#include "text_encoding.h"

namespace korvane_server {
namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kJson[] = "application/json";
// Used by /api/results alone; the browsing pages take their page size from ListRequest and their
// cap from kMaxListLimit.
constexpr int kDefaultPage = 50;
constexpr int kMaxPage = 500;

// Adds the sentence that nothing was stored to each problem, so it may be called only before
// store.Add or where no submission reached it. PostResults uses it for its own checks and the
// error handler uses it for a body over the limit.
void Refuse(Response& res, int status, const std::string& problem) {
  res.status = status;
  res.set_content(ProblemPage(status, "Results not accepted", problem + " Nothing was stored."),
                  kHtml);
}

// Matches the media type without regard to case, then looks at the one character after it, so
// "...urlencoded; charset=utf-8" passes and "...urlencodedx" does not. The length check comes
// first because the loop indexes `type` up to the wanted length.
bool IsFormType(const std::string& type) {
  const std::string wanted = "application/x-www-form-urlencoded";
  if (type.size() < wanted.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(type[i])) != wanted[i]) return false;
  }
  return type.size() == wanted.size() || type[wanted.size()] == ';' || type[wanted.size()] == ' ';
}

// Accepts digits only, so a sign or a blank gives nullopt. Eighteen digits at most stay below the
// int64_t limit of about 9.2e18, so the sum below cannot overflow. Leading zeros pass here ("007"
// is 7); CanonicalIdOf refuses them where the text is part of an address.
std::optional<int64_t> IdOf(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t id = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
}

// A result's number as its address writes it: no sign, no leading zero, so
// each result has one address ("/results/0001" is not another name of 1).
std::optional<int64_t> CanonicalIdOf(const std::string& text) {
  // The length test lets a plain "0" through as the number 0.
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  return IdOf(text);
}

constexpr int kRankingDepth = 50;  // groups kept per measure for the rankings pages
constexpr int kFrontLatest = 20;
constexpr int kMaxCompared = 4;

// The rankings of CPU names and video boards, read at most every few
// seconds: each read goes through every group's bins. One request reads
// them again when they are old while the others answer with the old ones.
class RankingCache {
 public:
  // Keeps a reference to the store, which must outlive the cache. With 0 seconds no value is ever
  // young enough for the early return in Get.
  RankingCache(Store& store, int seconds) : store_(store), seconds_(seconds) {}

  // Two mutexes split the work: mutex_ guards value_ and readAt_ and is held only briefly, while
  // readMutex_ is held by the one request that reads the store. mutex_ is never held while
  // readMutex_ is being taken, so the two cannot deadlock. The shared_ptr keeps a set of rankings
  // alive for a request still using it after a newer one has replaced it.
  std::shared_ptr<const std::pair<Rankings, Rankings>> Get() {
    std::shared_ptr<const std::pair<Rankings, Rankings>> current;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      current = value_;
      if (current && Clock::now() - readAt_ < std::chrono::seconds(seconds_)) return current;
    }
    // Created unlocked, because the next two lines choose how to take it: an old value makes
    // waiting needless, so a failed try_lock returns it, but with no value at all the request has
    // to wait for the first read.
    std::unique_lock<std::mutex> reading(readMutex_, std::defer_lock);
    if (current && !reading.try_lock()) return current;  // another request is reading
    if (!current) reading.lock();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // While this request waited for readMutex_, another may have finished a read. A pointer
      // other than the one seen at the start shows that, and its value is returned instead of
      // reading the store a second time.
      if (value_ != current && value_) return value_;  // read meanwhile
    }
    // Read without mutex_, so other requests can still pick up the old value. If the store throws
    // here, value_ and readAt_ stay as they were and readMutex_ is released, so a later request
    // tries again.
    auto fresh = std::make_shared<std::pair<Rankings, Rankings>>(
        store_.TopGroups(Scope::kSameCpu, kRankingDepth),
        store_.TopGroups(Scope::kSameVideo, kRankingDepth));
    // Stored while readMutex_ is still held, so the next request to get that mutex finds the new
    // value in its recheck. The age counts from the end of the read, not from its start.
    std::lock_guard<std::mutex> lock(mutex_);
    value_ = fresh;
    readAt_ = Clock::now();
    return fresh;
  }

 private:
  using Clock = std::chrono::steady_clock;
  Store& store_;
  int seconds_;
  std::mutex mutex_;
  std::mutex readMutex_;
  std::shared_ptr<const std::pair<Rankings, Rankings>> value_;
  Clock::time_point readAt_;
};

// Absolute links name the host the client asked for.
std::string BaseUrl(const Request& req) {
  // The header is the client's text and ends up in JSON and CSV links, so a single character
  // outside letters, digits and ".-:[]" drops the whole value for localhost. The brackets and the
  // colon let an IPv6 host with a port through.
  std::string host = req.get_header_value("Host");
  for (const char c : host) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                    c == ':' || c == '[' || c == ']';
    if (!ok) return "http://localhost";
  }
  return "http://" + (host.empty() ? std::string("localhost") : host);
}

void NotFound(Response& res, const std::string& problem) {
  res.status = 404;
  res.set_content(ProblemPage(404, "Not found", problem), kHtml);
}

void BadRequest(Response& res, const std::string& problem) {
  res.status = 400;
  res.set_content(ProblemPage(400, "Request not understood", problem), kHtml);
}

// A list read from the store: one more than the page holds, to know whether
// a next page exists.
struct ListPage {
  std::vector<FoundResult> results;
  bool more = false;
  std::string problem;
};

// Turns the request into a query and runs it. A non-empty `problem` means the store was not
// searched for results, and `results` is then empty and `more` false.
ListPage ReadList(Store& store, const ListRequest& request) {
  ListPage page;
  ResolvedQuery resolved = ResolveQuery(store, request);
  if (!resolved.problem.empty()) {
    page.problem = resolved.problem;
    return page;
  }
  // With a limit of 50 the query asks for 51: if 51 come back, a next page exists and the extra
  // one is cut off; if exactly 50 come back, this is the last page.
  resolved.query.limit = request.limit + 1;
  page.results = store.Find(resolved.query);
  if (static_cast<int>(page.results.size()) > request.limit) {
    page.more = true;
    page.results.resize(static_cast<std::size_t>(request.limit));
  }
  return page;
}

// Builds the address of the following page from the last result shown, or an empty string when
// there is none. ListParams leaves out the cursor and the limit, so both are added here, under the
// names ParseListRequest reads.
std::string NextPageLink(const std::string& path, const ListRequest& request,
                         const ListPage& page) {
  if (!page.more || page.results.empty()) return std::string();
  QueryParams p = ListParams(request);
  p.emplace("after", std::to_string(page.results.back().result.id));
  if (request.sort >= 0) {
    char buffer[40];
    // Seventeen significant digits bring a double back unchanged, so the next page starts exactly
    // after this value. A rounded one could repeat or skip results near the page border.
    // ParseListRequest refuses a cursor without "at" when the list is sorted by a figure.
    std::snprintf(buffer, sizeof buffer, "%.17g", page.results.back().sortValue);
    p.emplace("at", buffer);
  }
  if (request.limit != 50) p.emplace("limit", std::to_string(request.limit));
  return path + QueryString(p);
}

// Serves /cpu and /board: the distributions of one group together with a list of its results. The
// other filters, the sort and the cursor of the list still apply.
void GroupRoute(Store& store, Scope scope, const Request& req, Response& res) {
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
  // The page is about exactly one name, so name filters from the address are dropped before the
  // wanted one is set. Otherwise a stray cpu= or board_name= would narrow the list below the
  // heading.
  request.cpu.clear();
  request.board.clear();
  request.exactCpu.reset();
  request.exactBoard.reset();
  (scope == Scope::kSameCpu ? request.exactCpu : request.exactBoard) = name;
  // The distributions are asked for by name alone, without the list's filters. A date filter that
  // leaves the list empty therefore still gives a page; 404 needs both an empty group and an empty
  // list.
  const GroupDistributions groups = store.GroupOf(scope, name);
  bool any = false;
  for (const Standing& g : groups) any = any || g.count > 0;
  const ListPage page = ReadList(store, request);
  if (!any && page.results.empty()) {
    NotFound(res, std::string("No result of that ") +
                      (scope == Scope::kSameCpu ? "CPU" : "video board") + " is stored.");
    return;
  }
  res.set_content(GroupPage(scope, name, groups, request, page.results, page.more), kHtml);
}

// Shows one measure's ranking out of the cached set, the score unless measure= names another. An
// unknown key is refused before the cache is asked, so it never causes a read of the store.
void TopRoute(RankingCache& rankings, Scope scope, const Request& req, Response& res) {
  int measure = kScoreMeasure;
  if (req.has_param("measure")) {
    const auto m = MeasureByKey(req.get_param_value("measure"));
    if (!m) {
      BadRequest(res, "There is no such figure.");
      return;
    }
    measure = *m;
  }
  // Must stay in scope until the page is built: `r` refers into this object, and the cache may
  // drop its own pointer at any moment.
  const auto all = rankings.Get();
  const Rankings& r = scope == Scope::kSameCpu ? all->first : all->second;
  res.set_content(TopPage(scope, measure, r[static_cast<std::size_t>(measure)]), kHtml);
}

// The ids of /compare: repeated ids= (the list's boxes) or one comma list.
std::optional<std::vector<int64_t>> ComparedIds(const Request& req);

// Compares two to four results, or one result with the medians of its CPU or board group. The
// checks run from general to particular, and all of them come before the first read of the store.
void CompareRoute(Store& store, const Request& req, Response& res) {
  const auto ids = ComparedIds(req);
  const std::string with = req.has_param("with") ? req.get_param_value("with") : std::string();
  // ComparedIds has already removed repeats, so ids=3,3 counts as one result and is refused
  // further down unless with= is given.
  if (!ids || ids->empty() || ids->size() > kMaxCompared) {
    BadRequest(res,
               "Compare two to four results: /compare?ids=1,2 (or one result with=cpu or "
               "with=board).");
    return;
  }
  if (!with.empty() && (ids->size() != 1 || (with != "cpu" && with != "board"))) {
    BadRequest(res, "with=cpu or with=board compares one result with its group's medians.");
    return;
  }
  if (with.empty() && ids->size() < 2) {
    BadRequest(res, "Tick at least two results to compare them.");
    return;
  }
  // Filled completely before the columns are made, because each column keeps a pointer to an
  // element. Adding to this vector later could move the elements and leave those pointers
  // dangling.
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
    columns.push_back(
        {"<a href=\"/results/" + id + "\">Result " + id + "</a>", MeasuresOf(r.submission), &r});
  }
  // Exactly one result is present here, as checked above, so front() is the one whose group is
  // wanted.
  if (!with.empty()) {
    const Scope scope = with == "cpu" ? Scope::kSameCpu : Scope::kSameVideo;
    const Facts& f = results.front().submission.facts;
    const std::string& key = scope == Scope::kSameCpu ? f.cpuName : f.videoBoard;
    const GroupDistributions group = store.GroupOf(scope, key);
    CompareColumn median;
    median.heading = "Median of " + GroupLink(scope, key);
    for (std::size_t m = 0; m < kMeasureCount; ++m) {
      // A measure nobody in the group has a value for is left unset rather than shown with a
      // median of an empty set.
      if (group[m].count > 0) median.values[m] = group[m].median;
    }
    columns.push_back(std::move(median));
  }
  res.set_content(ComparePage(columns, store.GroupOf(Scope::kAll, std::string(), false)), kHtml);
}

// Reads every ids= parameter, each of which may be a comma list, and keeps the order of first
// mention. One malformed piece spoils the whole request (nullopt), while no ids at all gives an
// empty vector.
std::optional<std::vector<int64_t>> ComparedIds(const Request& req) {
  std::vector<int64_t> ids;
  const auto range = req.params.equal_range("ids");
  for (auto it = range.first; it != range.second; ++it) {
    std::size_t start = 0;
    const std::string& list = it->second;
    while (start <= list.size()) {
      // Without a further comma the piece runs to the end of the text. For "1,2" the pieces start
      // at 0 and 2; then start becomes 4, past the size of 3, and the loop ends. Empty pieces, as
      // in "1,,2", are skipped.
      const std::size_t comma = std::min(list.find(',', start), list.size());
      const std::string piece = list.substr(start, comma - start);
      if (!piece.empty()) {
        const auto id = IdOf(piece);
        if (!id) return std::nullopt;
        if (std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
      }
      start = comma + 1;
    }
  }
  return ids;
}

// Expects an id already parsed by CanonicalIdOf. The standings are computed at each view, so the
// page of an old result reflects what the store holds now.
void ShowResult(Store& store, int64_t id, Response& res) {
  const auto result = store.Get(id, true);
  if (!result) {
    res.status = 404;
    res.set_content(
        ProblemPage(404, "No such result", "No result " + std::to_string(id) + " is stored."),
        kHtml);
    return;
  }
  res.set_content(ComparisonPage(*result, store.StandingsOf(result->submission)), kHtml);
}

// Checks run in the order type, form syntax, content, and each failure returns before store.Add,
// the only call here that writes. If Add throws, the exception handler of InstallRoutes answers
// 503.
void PostResults(Store& store, const AppSettings& settings, const Request& req,
                 const std::string& body, Response& res) {
  if (!IsFormType(req.get_header_value("Content-Type"))) {
    Refuse(res, 415, "The results must be posted as a form (application/x-www-form-urlencoded).");
    return;
  }
  FormBody form = ParseFormBody(body, MaxFormFields());
  if (!form.error.empty()) {
    Refuse(res, 400, "The form is malformed: " + form.error + ".");
    return;
  }
  // The fields are moved out, so `form` must not be read after this line. The result is either a
  // Refusal, with its own status and text, or a Submission; std::get below relies on the refusal
  // having returned.
  auto read = ReadSubmission(std::move(form.fields), settings.checksumMask);
  if (const auto* refusal = std::get_if<Refusal>(&read)) {
    Refuse(res, refusal->status, refusal->problem);
    return;
  }
  // Post/Redirect/Get: the answer sends the browser to the result's own
  // address, so a reload is a plain GET; the same page posted again is
  // stored once and sent to the same address.
  const int64_t id = store.Add(std::get<Submission>(read), settings.now());
  const std::string link = "/results/" + std::to_string(id);
  res.status = 303;
  res.set_header("Location", link);
  // A body for clients that do not follow the redirect by themselves.
  res.set_content(StoredPage(link), kHtml);
}

}  // namespace

std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // The reentrant form writes to a local tm, since plain gmtime shares one buffer between threads.
  // The text is 20 characters long, such as "2026-12-18T09:05:00Z".
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer;
}

// Handlers keep a reference to `store`, which must outlive the router and any download still
// streaming. The settings are copied into the handlers that need them, so the caller's object may
// go.
void InstallRoutes(Router& server, Store& store, const AppSettings& settings) {
  server.Post("/Offline.asp", [&store, settings](const Request& req, Response& res) {
    PostResults(store, settings, req, req.body, res);
  });

  // The pattern takes any single path segment, not just digits, so a name such as "abc" or "0001"
  // reaches the handler and gets a page that explains the address instead of the general 404.
  server.Get(R"(/results/([^/]+))", [&store](const Request& req, Response& res) {
    const auto id = CanonicalIdOf(req.matches[1]);
    if (!id) {
      res.status = 404;
      res.set_content(ProblemPage(404, "No such result", "A result is named by its number."),
                      kHtml);
      return;
    }
    ShowResult(store, *id, res);
  });

  server.Get("/api/results", [&store](const Request& req, Response& res) {
    int64_t after = 0;
    int limit = kDefaultPage;
    // A parameter that is present but empty is an error here, as IdOf refuses empty text; the
    // lists parsed by ParseListRequest ignore an empty one.
    if (req.has_param("after")) {
      const auto n = IdOf(req.get_param_value("after"));
      if (!n) {
        res.status = 400;
        res.set_content(JsonError("after must be a result id"), kJson);
        return;
      }
      after = *n;
    }
    if (req.has_param("limit")) {
      const auto n = IdOf(req.get_param_value("limit"));
      // The upper bound also makes the cast to int below lossless.
      if (!n || *n < 1 || *n > kMaxPage) {
        res.status = 400;
        res.set_content(JsonError("limit must be 1 to " + std::to_string(kMaxPage)), kJson);
        return;
      }
      limit = static_cast<int>(*n);
    }
    res.set_content(ResultListJson(store.List(after, limit), limit), kJson);
  });

  server.Get(R"(/api/results/([^/]+))", [&store](const Request& req, Response& res) {
    const auto id = CanonicalIdOf(req.matches[1]);
    // A malformed id skips the store and gets the same 404 as a number that is not stored.
    const auto result = id ? store.Get(*id, true) : std::nullopt;
    if (!result) {
      res.status = 404;
      res.set_content(JsonError("no such result"), kJson);
      return;
    }
    res.set_content(ResultDetailJson(*result, store.StandingsOf(result->submission), BaseUrl(req)),
                    kJson);
  });

  // One cache shared by the front page and both ranking pages, so a read caused by one serves the
  // others. The handlers hold it by shared_ptr, as it would otherwise end with this function.
  auto rankings = std::make_shared<RankingCache>(store, settings.rankingSeconds);

  // The latest results and the count are read on each request; only the rankings may be a few
  // seconds old.
  server.Get("/", [&store, rankings](const Request&, Response& res) {
    FrontData data;
    data.count = store.Count();
    ListRequest latest;
    latest.limit = kFrontLatest;
    ListPage page = ReadList(store, latest);
    data.latest = std::move(page.results);
    data.more = page.more;
    const auto all = rankings->Get();
    data.cpus = all->first;
    data.boards = all->second;
    res.set_content(FrontPage(data), kHtml);
  });

  server.Get("/search", [&store](const Request& req, Response& res) {
    ListParse parse = ParseListRequest(req.params);
    if (!parse.problem.empty()) {
      res.status = 400;
      res.set_content(SearchPage(parse.request, {}, false, parse.problem), kHtml);
      return;
    }
    const ListPage page = ReadList(store, parse.request);
    res.set_content(SearchPage(parse.request, page.results, page.more, page.problem), kHtml);
  });

  server.Get("/api/search", [&store](const Request& req, Response& res) {
    ListParse parse = ParseListRequest(req.params);
    ListPage page;
    // Skipped when parsing failed, so a half-read request never reaches the store. Problems from
    // parsing and from resolving names then share one 400 answer.
    if (parse.problem.empty()) page = ReadList(store, parse.request);
    const std::string problem = parse.problem.empty() ? page.problem : parse.problem;
    if (!problem.empty()) {
      res.status = 400;
      res.set_content(JsonError(problem), kJson);
      return;
    }
    res.set_content(SearchJson(page.results, NextPageLink("/api/search", parse.request, page)),
                    kJson);
  });

  // The whole list as one CSV, streamed: the first page is read here, so a
  // bad filter still answers 400, and each further page of the keyset order
  // is read once the one before is written. A store that fails midway cuts
  // the download off.
  server.Get("/search.csv", [&store](const Request& req, Response& res) {
    ListParse parse = ParseListRequest(req.params);
    if (!parse.problem.empty()) {
      res.status = 400;
      res.set_content(parse.problem + "\n", "text/plain; charset=utf-8");
      return;
    }
    // Shared because the stream callback runs after this handler has returned and moves the cursor
    // on between its calls.
    auto request = std::make_shared<ListRequest>(parse.request);
    // Replaces any limit= from the address: here it is only the size of one read, not a cap on the
    // download.
    request->limit = kMaxListLimit;
    const ListPage first = ReadList(store, *request);
    if (!first.problem.empty()) {
      res.status = 400;
      res.set_content(first.problem + "\n", "text/plain; charset=utf-8");
      return;
    }
    const std::string base = BaseUrl(req);
    std::string csv = CsvHead();
    for (const FoundResult& r : first.results) csv += CsvLine(r.result, base);
    res.set_header("Content-Disposition", "attachment; filename=\"korvane-results.csv\"");
    res.set_content(std::move(csv), "text/csv; charset=utf-8");
    // Needs a page with results. That holds where `more` is true, because ReadList sets it only
    // after cutting a longer list to the limit.
    const auto Continue = [request](const ListPage& page) {
      request->after =
          ResultQuery::Cursor{page.results.back().result.id, page.results.back().sortValue};
    };
    if (!first.more) return;  // one page: answered whole, with its length
    Continue(first);
    // Each call reads one page, appends it to `out` and reports whether another follows. The head
    // and the first page are already in the body set above, so the callback starts with the
    // second.
    res.stream = [&store, request, base, Continue](std::string& out) {
      const ListPage page = ReadList(store, *request);
      // The answer has begun by now, so its status can no longer become 400.
      if (!page.problem.empty()) return BodyStep::kFailed;
      for (const FoundResult& r : page.results) out += CsvLine(r.result, base);
      if (!page.more) return BodyStep::kDone;
      Continue(page);
      return BodyStep::kMore;
    };
  });

  server.Get("/cpu", [&store](const Request& req, Response& res) {
    GroupRoute(store, Scope::kSameCpu, req, res);
  });
  server.Get("/board", [&store](const Request& req, Response& res) {
    GroupRoute(store, Scope::kSameVideo, req, res);
  });
  server.Get("/top/cpu", [rankings](const Request& req, Response& res) {
    TopRoute(*rankings, Scope::kSameCpu, req, res);
  });
  server.Get("/top/board", [rankings](const Request& req, Response& res) {
    TopRoute(*rankings, Scope::kSameVideo, req, res);
  });
  server.Get("/compare",
             [&store](const Request& req, Response& res) { CompareRoute(store, req, res); });

  // Pages for the statuses the HTTP layer answers by itself (413 for a body
  // over the limit, 404, 405, 400 for a broken request), and for a store failure.
  server.set_error_handler([settings](const Request& req, Response& res) {
    // A route that wrote its own page, such as NotFound, keeps it; only answers without a body get
    // one here.
    if (!res.body.empty()) return;
    const auto page = [&res](const std::string& title, const std::string& problem) {
      res.set_content(ProblemPage(res.status, title, problem), kHtml);
    };
    switch (res.status) {
      case 413:
        Refuse(res, 413,
               "The form is larger than " + std::to_string(settings.maxBodyBytes) + " bytes.");
        break;
      case 404:
        // The path is the client's bytes while the page is declared UTF-8, hence the conversion.
        page("Not found", "Nothing is at " + ValidUtf8(req.path) + ".");
        break;
      case 405:
        page("Method not allowed",
             ValidUtf8(req.path) + " answers only " + res.get_header_value("Allow") + ".");
        break;
      case 414:
        page("Request line too long", "The request line is longer than this server reads.");
        break;
      case 431:
        page("Request headers too large",
             "The request's headers are longer or more than this server reads.");
        break;
      case 503:
        page("Server busy", "The server has too many connections open. Try again shortly.");
        break;
      default:
        page("Request failed", "The request could not be served.");
        break;
    }
  });
  server.set_exception_handler([](const Request&, Response& res, std::exception_ptr error) {
    std::string what = "unknown error";
    // Rethrowing is the way to reach the text inside an exception_ptr. Something not derived from
    // std::exception keeps the default text. The details go to stderr only; the client gets a
    // fixed sentence.
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::cerr << "korvane-server: " << what << std::endl;
    res.status = 503;
    res.set_content(ProblemPage(503, "Server error",
                                "The results store failed; nothing was stored. Try again later."),
                    kHtml);
  });
}

}  // namespace korvane_server
