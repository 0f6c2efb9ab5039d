// Rankings that compare like with like, over HTTP on SQLite and PostgreSQL:
// only full Gos have an overall ranking, only groups of enough results lead,
// standing texts never round past the truth, sorted lists keep every result,
// and one machine has one voice (a post budget per address, near-duplicates
// stored once). The settings are the server's defaults unless a test says
// otherwise.
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "http/server.h"
#include "intake/checksum.h"
#include "intake/submission.h"
#include "page_fields.h"
#include "store/standings.h"
#include "test_store.h"
#include "web/routes.h"

namespace korvane_server {
namespace {

constexpr char kForm[] = "application/x-www-form-urlencoded";

const std::vector<int> kEveryArea = {1, 2, 3, 4, 5, 6, 7};

// A full Go of `cpu` whose CPU Integer figure is `dhrys`.
std::vector<FormField> Full(const std::string& cpu, int dhrys) {
  return FirstGoOf(kEveryArea, {{"IDCPU", cpu}, {"dhrys", std::to_string(dhrys) + ".5"}});
}

class LikeWithLike : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    store_ = db_.Open();
    AppSettings settings{kDefaultChecksumMask, 1 << 20, [this] { return Now(); }, 0};
    Configure(settings);
    InstallRoutes(router_, *store_, settings);
    HttpLimits limits;
    limits.trustedProxies = {"127.0.0.1"};  // X-Forwarded-For names the sender
    server_ = std::make_unique<HttpServer>(
        [this](Request& req, Response& res) { router_.Dispatch(req, res); },
        [this](const Request& req, Response& res) { router_.ErrorPage(req, res); }, limits, 4);
    port_ = server_->Listen("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->Run(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(30, 0);
  }
  void TearDown() override {
    server_->Stop();
    if (thread_.joinable()) thread_.join();
  }
  // Settings beyond the defaults, for a fixture that wants them.
  virtual void Configure(AppSettings&) {}

  std::string Now() {
    std::lock_guard<std::mutex> lock(clockMutex_);
    return now_;
  }
  void SetNow(const std::string& now) {
    std::lock_guard<std::mutex> lock(clockMutex_);
    now_ = now;
  }

  // Each post from an address of its own unless one is named, so that no
  // post budget is met by accident.
  httplib::Result Post(const std::vector<FormField>& fields, std::string from = std::string()) {
    if (from.empty()) from = "198.51.100." + std::to_string(++sender_);
    return client_->Post("/Offline.asp", {{"X-Forwarded-For", from}}, EncodeForm(fields), kForm);
  }
  int64_t Stored(const std::vector<FormField>& fields) {
    const auto res = Post(fields);
    EXPECT_TRUE(res);
    if (!res) return 0;
    EXPECT_EQ(res->status, 303) << res->body.substr(0, 2000);
    const std::string link = res->get_header_value("Location");
    return link.size() > 9 ? std::stoll(link.substr(9)) : 0;
  }
  // Five full Gos of "Full CPU" and five partial ones of "Partial CPU":
  // CPU, memory and disk only, with absurdly fast memory and disk, so a
  // score over three areas far above any full Go's. Their ids, in turn.
  std::pair<std::vector<int64_t>, std::vector<int64_t>> FullAndPartialGos() {
    std::vector<int64_t> full, partial;
    for (int i = 0; i < 5; ++i) full.push_back(Stored((Full("Full CPU", 240 + i))));
    for (int i = 0; i < 5; ++i) {
      partial.push_back(Stored(FirstGoOf({1, 2, 6, 7}, {{"IDCPU", "Partial CPU"},
                                                        {"dhrys", std::to_string(250 + i) + ".5"},
                                                        {"MemAccessSpeed", "9E+07"},
                                                        {"cachedSpeed", "9E+07"},
                                                        {"uncachedSpeed", "9000000"}})));
    }
    return {full, partial};
  }
  std::string Get(const std::string& path) {
    const auto res = client_->Get(path.c_str());
    EXPECT_TRUE(res) << path;
    if (!res) return std::string();
    EXPECT_EQ(res->status, 200) << path << ": " << res->body.substr(0, 2000);
    return res->body;
  }
  // The ids of a JSON list, following its next links.
  std::vector<int64_t> ListedIds(std::string path) {
    std::vector<int64_t> ids;
    for (int pages = 0; pages < 100 && !path.empty(); ++pages) {
      const std::string body = Get(path);
      for (std::size_t at = 0; (at = body.find("{\"id\":", at)) != std::string::npos; at += 6) {
        ids.push_back(std::stoll(body.substr(at + 6)));
      }
      const std::size_t next = body.rfind("\"next\":\"");
      path = next == std::string::npos ? std::string()
                                       : body.substr(next + 8, body.find('"', next + 8) - next - 8);
    }
    return ids;
  }

  TestDatabase db_;
  std::unique_ptr<Store> store_;
  Router router_;
  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
  std::thread thread_;
  std::unique_ptr<httplib::Client> client_;
  std::mutex clockMutex_;
  std::string now_ = "2026-12-18T20:00:00Z";
  int sender_ = 0;
};

// The text of a front page's leaders row for one measure's label.
std::string LeadersRow(const std::string& front, const std::string& label) {
  const std::size_t at = front.find("<tr><th scope=row>" + label + " <a");
  if (at == std::string::npos) return std::string();
  return front.substr(at, front.find("</tr>", at) - at);
}

TEST_F(LikeWithLike, APartialGoShowsItsScoreButIsOnNoOverallRanking) {
  const auto [full, partial] = FullAndPartialGos();

  const std::string one = Get("/api/results/" + std::to_string(partial[0]));
  EXPECT_NE(one.find("\"score_full\":false"), std::string::npos) << one.substr(0, 1500);
  EXPECT_NE(one.find("\"score\":{\"all\":null,\"cpu\":null,\"board\":null}"), std::string::npos);
  EXPECT_NE(Get("/api/results/" + std::to_string(full[0])).find("\"score_full\":true"),
            std::string::npos);
  const std::string page = Get("/results/" + std::to_string(partial[0]));
  EXPECT_NE(page.find("over 3 of 6 areas"), std::string::npos);

  // Ranked overall: only the full Gos, however high the partial scores.
  const std::string top = Get("/top/cpu");
  EXPECT_NE(top.find("Full CPU"), std::string::npos);
  EXPECT_EQ(top.find("Partial CPU"), std::string::npos);
  EXPECT_EQ(LeadersRow(Get("/"), "Korvane score").find("Partial CPU"), std::string::npos);
  // Ranked by what it measured.
  EXPECT_NE(Get("/top/cpu?measure=MemAccessSpeed").find("Partial CPU"), std::string::npos);
  EXPECT_NE(LeadersRow(Get("/"), "Memory").find("Partial CPU"), std::string::npos);

  // A score sort: the full Gos by score, the partial ones after them.
  const auto sorted = ListedIds("/api/search?sort=score&limit=3");
  ASSERT_EQ(sorted.size(), 10u);
  EXPECT_EQ(std::set<int64_t>(sorted.begin(), sorted.begin() + 5),
            std::set<int64_t>(full.begin(), full.end()));
  EXPECT_EQ(sorted[0], full[4]);
}

// The row of a result page's figures table for one measure's label.
std::string FigureRow(const std::string& page, const std::string& label) {
  const std::size_t at = page.find("<tr><th scope=row>" + label + " <span");
  if (at == std::string::npos) return std::string();
  return page.substr(at, page.find("</tr>", at) - at);
}

// The JSON standing of one measure in one group, up to its closing brace.
std::string JsonStanding(const std::string& json, const std::string& key,
                         const std::string& group) {
  const std::size_t at = json.find("\"" + key + "\":{\"all\":");
  if (at == std::string::npos) return std::string();
  const std::size_t from = json.find("\"" + group + "\":", at);
  return json.substr(from, json.find_first_of("}", from) - from + 1);
}

TEST_F(LikeWithLike, APartialGoIsRankedByTheSubScoresOfTheAreasItMeasured) {
  const auto [full, partial] = FullAndPartialGos();

  // Each sub-score stands among the Gos that measured its area: memory
  // among all ten, OpenGL among the five full Gos only.
  const std::string mine = Get("/api/results/" + std::to_string(partial[0]));
  EXPECT_NE(JsonStanding(mine, "score_memory", "all").find("\"count\":10"), std::string::npos)
      << mine.substr(0, 3000);
  EXPECT_NE(mine.find("\"score_opengl\":{\"all\":null,\"cpu\":null,\"board\":null}"),
            std::string::npos);
  EXPECT_NE(JsonStanding(mine, "score_memory", "cpu").find("\"count\":5"), std::string::npos);
  const std::string theirs = Get("/api/results/" + std::to_string(full[0]));
  EXPECT_NE(JsonStanding(theirs, "score_opengl", "all").find("\"count\":5"), std::string::npos)
      << theirs.substr(0, 3000);
  EXPECT_NE(JsonStanding(theirs, "score_memory", "all").find("\"count\":10"), std::string::npos);

  const std::string page = Get("/results/" + std::to_string(partial[0]));
  EXPECT_NE(FigureRow(page, "Memory sub-score").find("of 10 results"), std::string::npos);
  EXPECT_NE(FigureRow(page, "OpenGL sub-score").find("not measured"), std::string::npos);
  EXPECT_NE(FigureRow(page, "Korvane score").find("in no overall standing"), std::string::npos);

  // Ranked by the sub-scores it has, never by the overall score or by an
  // area it did not measure.
  const std::string memory = Get("/top/cpu?measure=score_memory");
  ASSERT_NE(memory.find("Partial CPU"), std::string::npos);
  EXPECT_LT(memory.find("Partial CPU"), memory.find("Full CPU"));
  const std::string opengl = Get("/top/cpu?measure=score_opengl");
  EXPECT_NE(opengl.find("Full CPU"), std::string::npos);
  EXPECT_EQ(opengl.find("Partial CPU"), std::string::npos);
  EXPECT_NE(LeadersRow(Get("/"), "Disk sub-score").find("Partial CPU"), std::string::npos);
  EXPECT_EQ(LeadersRow(Get("/"), "Korvane score").find("Partial CPU"), std::string::npos);
  const auto byMemory = ListedIds("/api/search?sort=score_memory&limit=4");
  ASSERT_EQ(byMemory.size(), 10u);
  EXPECT_EQ(std::set<int64_t>(byMemory.begin(), byMemory.begin() + 5),
            std::set<int64_t>(partial.begin(), partial.end()));
  const auto byOpenGl = ListedIds("/api/search?sort=score_opengl&limit=4");
  ASSERT_EQ(byOpenGl.size(), 10u);  // the partial Gos after the others
  EXPECT_EQ(std::set<int64_t>(byOpenGl.begin(), byOpenGl.begin() + 5),
            std::set<int64_t>(full.begin(), full.end()));
}

TEST_F(LikeWithLike, LeadersAndTopListsHoldOnlyGroupsOfAtLeastFiveAndNoEmptyName) {
  for (int i = 0; i < 4; ++i) Stored((Full("Rare CPU", 900 + i)));
  for (int i = 0; i < 5; ++i) Stored((Full("Common CPU", 200 + i)));
  for (int i = 0; i < 5; ++i) Stored((Full("", 800 + i)));

  for (const std::string& path : {std::string("/top/cpu"), std::string("/top/cpu?measure=dhrys")}) {
    SCOPED_TRACE(path);
    const std::string top = Get(path);
    EXPECT_NE(top.find("Common CPU"), std::string::npos);
    EXPECT_EQ(top.find("Rare CPU"), std::string::npos);
    EXPECT_EQ(top.find("(none)"), std::string::npos);
    EXPECT_NE(top.find("at least 5 results"), std::string::npos);
  }
  const std::string front = Get("/");
  const std::string row = LeadersRow(front, "CPU Integer");
  EXPECT_NE(row.find("Common CPU"), std::string::npos) << row;
  EXPECT_EQ(row.find("Rare CPU"), std::string::npos);
  EXPECT_EQ(row.find("(none)"), std::string::npos);
  EXPECT_NE(front.find("at least 5 results"), std::string::npos);
  // The small group's own page says how few it holds.
  EXPECT_NE(Get("/cpu?name=Rare%20CPU").find("only 4 results"), std::string::npos);
}

TEST_F(LikeWithLike, StandingTextsNeverRoundPastTheTruthAndSayTies) {
  std::vector<Submission> many;
  for (int i = 1; i <= 1000; ++i) many.push_back(SampleSubmission("Many", "Board", i));
  for (int i = 0; i < 3; ++i) many.push_back(SampleSubmission("Tie CPU", "Tie Board", 5000));
  const auto ids = store_->AddMany(many, "2026-12-18T20:00:00Z");

  // 998 of 1,003 below, 4 above: not 100 %; 1 below: not 0 %.
  const std::string high = Get("/results/" + std::to_string(ids[998]));
  EXPECT_NE(high.find("faster than 99% of 1,003 results"), std::string::npos);
  EXPECT_EQ(high.find("faster than 100%"), std::string::npos);
  const std::string low = Get("/results/" + std::to_string(ids[1]));
  EXPECT_NE(low.find("faster than 1% of 1,003 results"), std::string::npos);
  EXPECT_EQ(low.find("faster than 0%"), std::string::npos);
  // Three equal values in their own CPU's group.
  EXPECT_NE(Get("/results/" + std::to_string(ids[1000])).find("as fast as 2 of 3 results"),
            std::string::npos);
  // The JSON keeps the exact fraction: (998 + 1/2) / 1003.
  const std::string json = Get("/api/results/" + std::to_string(ids[998]));
  EXPECT_NE(
      json.find("\"dhrys\":{\"all\":{\"count\":1003,\"median\":502,\"percentile\":99.5513459"),
      std::string::npos)
      << json.substr(json.find("\"standings\""), 300);
}

TEST_F(LikeWithLike, SortedListsKeepTheResultsWithoutTheFigureAfterTheOthers) {
  std::vector<int64_t> ids;
  for (int i = 0; i < 6; ++i) {
    Submission s = SampleSubmission("CPU", "Board", 100 + i);
    if (i % 2 == 0) s.figures[1] = 50.0 + i;  // whets on three of them
    ids.push_back(store_->Add(s, "2026-12-18T20:00:00Z"));
  }
  const struct {
    std::string query;
    std::vector<int> rows;
  } cases[] = {
      {"sort=whets", {4, 2, 0, 5, 3, 1}},
      {"sort=whets&order=asc", {0, 2, 4, 1, 3, 5}},
      {"sort=whets&cpu=cp", {4, 2, 0, 5, 3, 1}},
  };
  for (const auto& c : cases) {
    std::vector<int64_t> want;
    for (int r : c.rows) want.push_back(ids[static_cast<std::size_t>(r)]);
    for (const char* limit : {"1", "2", "50"}) {
      SCOPED_TRACE(c.query + " limit " + limit);
      EXPECT_EQ(ListedIds("/api/search?" + c.query + "&limit=" + limit), want);
    }
  }
  // The page lists them all too, in pages of one.
  EXPECT_NE(Get("/search?sort=whets").find("/results/" + std::to_string(ids[1]) + "\""),
            std::string::npos);
}

TEST_F(LikeWithLike, OneAddressMeetsItsPostBudgetWhileAnotherStillPosts) {
  int accepted = 0, refused = 0;
  std::string retryAfter;
  for (int i = 0; i < 40; ++i) {
    const auto res = Post((Full("Stuffed CPU", 300 + i)), "203.0.113.7");
    ASSERT_TRUE(res);
    if (res->status == 303) ++accepted;
    if (res->status == 429) {
      ++refused;
      retryAfter = res->get_header_value("Retry-After");
    }
  }
  // A burst of ten, then about one every two seconds.
  EXPECT_GE(accepted, 10);
  EXPECT_LT(accepted, 40);
  EXPECT_EQ(accepted + refused, 40);
  EXPECT_FALSE(retryAfter.empty());
  EXPECT_GE(std::atoi(retryAfter.c_str()), 1);
  EXPECT_EQ(store_->Count(), accepted);
  const auto other = Post((Full("Other CPU", 300)), "203.0.113.8");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 303);
}

TEST_F(LikeWithLike, ANearDuplicateIsSentToTheStoredResultWhateverItsTimeStamp) {
  const auto page = (Full("Same CPU", 245));
  const int64_t first = Stored(page);
  auto restamped = page;
  SetField(restamped, "timestamp", "Monday, 4 January 2027 07:00:00");
  EXPECT_EQ(Stored(restamped), first);
  EXPECT_EQ(store_->Count(), 1);
  // A genuine re-run differs in its figures and is kept.
  const int64_t rerun = Stored((Full("Same CPU", 246)));
  EXPECT_NE(rerun, first);
  // Past the repeat window (a day), the same again is a result of its own.
  SetNow("2026-12-19T20:00:01Z");
  SetField(restamped, "timestamp", "Tuesday, 5 January 2027 07:00:00");
  const int64_t later = Stored(restamped);
  EXPECT_NE(later, first);
  EXPECT_NE(later, rerun);
  EXPECT_EQ(store_->Count(), 3);
}

TEST_F(LikeWithLike, GaugeFieldsAreKeptAndABusyResultIsMarkedAndCountedInNoMedian) {
  const int64_t quiet = Stored((Full("Gauge CPU", 240)));
  auto busy = (Full("Gauge CPU", 999));
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"GaugeProcessors", "15"},
           {"GaugeOtherLoad", "3.1"},
           {"GaugeQuiet", "False"},
           {"GaugeBusy", "dhrys,whets,MemAccessSpeed"}}) {
    busy.push_back({name, value});
  }
  const int64_t id = Stored(busy);
  ASSERT_NE(id, quiet);

  const std::string json = Get("/api/results/" + std::to_string(id));
  EXPECT_NE(json.find("\"busy\":true"), std::string::npos) << json.substr(0, 1500);
  EXPECT_NE(json.find("\"GaugeBusy\":[\"dhrys,whets,MemAccessSpeed\"]"), std::string::npos);
  EXPECT_NE(Get("/results/" + std::to_string(id)).find("id=busy"), std::string::npos);
  // The quiet result stands alone: the busy one is in no median or standing.
  EXPECT_NE(Get("/api/results/" + std::to_string(quiet))
                .find("\"dhrys\":{\"all\":{\"count\":1,\"median\":240.5"),
            std::string::npos);
  // Lists leave it out unless asked for, and mark it then.
  EXPECT_EQ(ListedIds("/api/search"), std::vector<int64_t>{quiet});
  EXPECT_EQ(ListedIds("/api/search?busy=1"), (std::vector<int64_t>{id, quiet}));
  EXPECT_NE(Get("/search?busy=1").find("busy"), std::string::npos);

  const struct {
    const char* name;
    const char* value;
  } wrong[] = {{"GaugeProcessors", "0"}, {"GaugeProcessors", "4097"},
               {"GaugeOtherLoad", "-1"}, {"GaugeOtherLoad", "3,1"},
               {"GaugeQuiet", "Maybe"},  {"GaugeBusy", "dhrys,nosuch"}};
  for (const auto& w : wrong) {
    SCOPED_TRACE(std::string(w.name) + "=" + w.value);
    auto page = (Full("Gauge CPU", 500));
    page.push_back({w.name, w.value});
    const auto res = Post(page);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
  }
  EXPECT_EQ(store_->Count(), 2);
}

// Repeats of one run posted at once, each with its own time stamp (so with
// digests of their own), are stored once: on PostgreSQL, where writers run
// side by side, the second waits for the first and finds it.
TEST(LikeWithLikeStore, RepeatsPostedAtOnceAreStoredOnce) {
  TestDatabase db;
  auto store = db.Open(8);
  std::vector<int64_t> ids(8);
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t) {
    writers.emplace_back([&store, &ids, t] {
      Submission s = SampleSubmission("A", "B", 77.5);
      s.fields.push_back({"timestamp", "Go " + std::to_string(t)});
      s.digest = SubmissionDigest(s.fields);
      s.repeatSince = "2026-12-17T20:00:00Z";
      ids[static_cast<std::size_t>(t)] = store->Add(s, "2026-12-18T20:00:00Z");
    });
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(store->Count(), 1);
  for (const int64_t id : ids) EXPECT_EQ(id, ids[0]);
  EXPECT_EQ(store->StandingOf(0, Scope::kAll, "", 77.5).count, 1);
}

// A store written by a server that ranked every score is re-read when this
// one opens it: its partial Gos leave the overall standings and rankings.
TEST(LikeWithLikeStore, AnOlderStoresPartialGosLeaveTheOverallRankingsWhenItIsOpened) {
  TestDatabase db;
  int64_t partial = 0;
  {
    auto old = db.Open(4, 10);
    Submission full = SampleSubmission("CPU", "Board", 400);
    for (std::size_t i = 2; i <= 6; ++i) full.figures[i] = ReferenceFigures()[i];
    old->Add(full, "2026-12-18T20:00:00Z");
    const Submission cpuOnly = SampleSubmission("CPU", "Board", 4000);
    partial = old->Add(cpuOnly, "2026-12-18T20:00:00Z");
    // Its score as an older server stored it: a row of figures and a bin in each group.
    const double score = *ScoreOf(cpuOnly.figures).overall;
    const int64_t bin = FigureBin(score);
    auto raw = db.Raw();
    raw->Query(
        "INSERT INTO figures (result_id, figure, value, bin, cpu_name, video_board) "
        "VALUES ($1, $2, $3, $4, 'CPU', 'Board')",
        {partial, int64_t{kScoreMeasure}, score, bin});
    for (const auto& [scope, key] :
         {std::pair<int64_t, const char*>{0, ""}, {1, "CPU"}, {2, "Board"}}) {
      raw->Query(
          "INSERT INTO figure_bins (scope, scope_key, figure, bin, count) VALUES ($1, $2, $3, "
          "$4, 1)",
          {scope, std::string(key), int64_t{kScoreMeasure}, bin});
    }
    ASSERT_EQ(old->GroupOf(Scope::kAll, "")[kScoreMeasure].count, 2);
  }
  auto store = db.Open();
  EXPECT_EQ(store->GroupOf(Scope::kAll, "")[kScoreMeasure].count, 1);
  EXPECT_EQ(store->GroupOf(Scope::kSameCpu, "CPU")[kScoreMeasure].count, 1);
  EXPECT_EQ(store->StandingsOf(store->Get(partial, false)->submission)[kScoreMeasure][0].count, 0);
  const Rankings cpus = store->TopGroups(Scope::kSameCpu, 10);
  ASSERT_EQ(cpus[kScoreMeasure].size(), 1u);
  EXPECT_DOUBLE_EQ(cpus[kScoreMeasure][0].median, kReferenceScore);
  // Its figures stay ranked.
  EXPECT_EQ(store->GroupOf(Scope::kAll, "")[0].count, 2);
}

// A store written before the sub-scores were measures gets them when this
// server opens it, counted as a post counts them: each area's bins among
// all results, the CPU's and the board's (none by month), from the figures
// each result holds. Sub-score rows a newer server left behind are made
// anew, and of two servers opening the store at once one fills it: neither
// counts twice.
TEST(LikeWithLikeStore, AnOlderStoreGetsItsSubScoresWhenItIsOpened) {
  enum Case { kNoRows, kRowsLeftBehind, kTwoAtOnce };
  for (const Case c : {kNoRows, kRowsLeftBehind, kTwoAtOnce}) {
    SCOPED_TRACE(c == kNoRows           ? "no rows"
                 : c == kRowsLeftBehind ? "rows left behind"
                                        : "two at once");
    TestDatabase db;
    std::vector<Submission> posted;
    for (int i = 0; i < 6; ++i) {
      Submission s = SampleSubmission(i < 4 ? "CPU" : "Other CPU", "Board", 300 + 40 * i);
      if (i % 2 == 0) {
        for (std::size_t f = 2; f <= 7; ++f) s.figures[f] = ReferenceFigures()[f] * (1 + i);
      }
      posted.push_back(s);
    }
    Submission busy = posted[0];
    busy.busy = true;
    {
      auto old = db.Open(4, 15);
      for (const Submission& s : posted) old->Add(s, "2026-11-30T10:00:00Z");
      old->Add(busy, "2026-12-01T10:00:00Z");
      if (c != kRowsLeftBehind) {
        auto raw = db.Raw();
        const int64_t first = kFirstAreaMeasure;
        raw->Query("DELETE FROM figures WHERE figure >= $1", {first});
        raw->Query("DELETE FROM figure_bins WHERE figure >= $1", {first});
        ASSERT_EQ(old->GroupOf(Scope::kAll, "")[AreaMeasure(Area::kCpu)].count, 0);
      }
    }
    std::unique_ptr<Store> other;
    if (c == kTwoAtOnce) {
      std::thread second([&] { other = db.Open(); });
      auto first = db.Open();
      second.join();
    }
    auto store = db.Open();
    for (int a = 0; a < kAreaCount; ++a) {
      const int m = kFirstAreaMeasure + a;
      SCOPED_TRACE(MeasureKey(m));
      // A sub-score of one figure is answered from that figure's bins.
      const auto alias = AliasOf(m);
      std::map<std::string, BinCounts> expected;
      for (const Submission& s : posted) {
        const auto v = alias ? s.figures[static_cast<std::size_t>(alias->figure)]
                             : ScoreOf(s.figures).areas[static_cast<std::size_t>(a)];
        if (!v) continue;
        for (const std::string& group : {std::string(), "cpu " + s.facts.cpuName}) {
          auto& bins = expected[group];
          const int bin = FigureBin(*v);
          const auto at =
              std::find_if(bins.begin(), bins.end(), [&](const auto& b) { return b.first == bin; });
          if (at == bins.end()) {
            bins.emplace_back(bin, 1);
          } else {
            ++at->second;
          }
        }
      }
      for (auto& [group, bins] : expected) std::sort(bins.begin(), bins.end());
      const Standing all = store->GroupOf(Scope::kAll, "")[static_cast<std::size_t>(m)];
      EXPECT_EQ(all.bins, expected[""]);
      if (alias) {
        const Standing figure = store->GroupOf(Scope::kAll, "")[alias->figure];
        EXPECT_DOUBLE_EQ(all.binScale, alias->scale);
        EXPECT_DOUBLE_EQ(all.median, figure.median * alias->scale);
      }
      EXPECT_EQ(store->GroupOf(Scope::kSameCpu, "CPU")[static_cast<std::size_t>(m)].bins,
                expected["cpu CPU"]);
      EXPECT_TRUE(store->TrendsOf(Scope::kSameCpu, "CPU")[static_cast<std::size_t>(m)].empty());
    }
    // The figures' months stay as they were: the busy result's month holds none.
    const auto months = store->TrendsOf(Scope::kSameCpu, "CPU")[0];
    ASSERT_EQ(months.size(), 1u);
    EXPECT_EQ(months[0].month, "2026-11");
    EXPECT_EQ(months[0].count, 4);
    // A partial Go's sub-score stands among the Gos that measured the area.
    const Standings standings = store->StandingsOf(posted[1]);
    EXPECT_EQ(standings[AreaMeasure(Area::kCpu)][0].count, 6);
    EXPECT_EQ(standings[AreaMeasure(Area::kMemory)][0].count, 0);
    const Standings full = store->StandingsOf(posted[0]);
    const Standing memory = full[AreaMeasure(Area::kMemory)][0], figure = full[5][0];
    EXPECT_EQ(memory.count, 3);
    EXPECT_EQ(std::tie(memory.less, memory.equal), std::tie(figure.less, figure.equal));
    EXPECT_DOUBLE_EQ(memory.median, figure.median * kReferenceScore / ReferenceFigures()[5]);
  }
}

}  // namespace
}  // namespace korvane_server
