// Finding results in the store, the same on SQLite and PostgreSQL: name
// filters through the names' substrings, dates, sorting by any measure in
// either direction with keyset paging that neither skips nor repeats, a
// group's distributions and the rankings by median.
#include <gtest/gtest.h>

#include <set>

#include "web/browse.h"
#include "test_store.h"

namespace korvane_server {
namespace {

struct Machine {
  const char* cpu;
  const char* board;
  const char* os;
  const char* received;
  double dhrys;
};

// Eight results; dhrys 30 twice, so ties are ordered by id.
const Machine kMachines[] = {
    {"Intel Pentium III", "Riva TNT2", "Windows 98", "2026-12-01T10:00:00Z", 400},
    {"Intel Pentium II", "Voodoo3", "Windows 98", "2026-12-02T10:00:00Z", 300},
    {"AMD Athlon", "Riva TNT2", "Windows 2000", "2026-12-03T10:00:00Z", 500},
    {"AMD K6-2", "Voodoo3", "Windows 95", "2026-12-03T23:59:59Z", 30},
    {"Cyrix MII", "Rage 128", "Windows 95", "2026-12-04T00:00:00Z", 30},
    {"intel pentium iii", "Rage 128", "Windows NT", "2026-12-05T10:00:00Z", 410},
    {"Intel Pentium III", "Riva TNT2", "Windows 2000", "2026-12-06T10:00:00Z", 390},
    {"Ïntel Çeleron", "Riva TNT2", "Windows 98", "2026-12-07T10:00:00Z", 200},
};

class Browse : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = db_.Open();
    for (const Machine& m : kMachines) {
      Submission s = SampleSubmission(m.cpu, m.board, m.dhrys);
      // The other areas at the reference machine's figures: a full Go.
      for (std::size_t i = 2; i <= 6; ++i) s.figures[i] = ReferenceFigures()[i];
      s.facts.os = m.os;
      ids_.push_back(store_->Add(s, m.received));
    }
  }

  // The ids of the whole list, read `pageSize` at a time.
  std::vector<int64_t> Ids(ListRequest request, int pageSize = 100) {
    request.limit = pageSize;
    std::vector<int64_t> ids;
    for (int pages = 0; pages < 20; ++pages) {
      const ResolvedQuery q = ResolveQuery(*store_, request);
      EXPECT_EQ(q.problem, "");
      const auto found = store_->Find(q.query);
      for (const auto& f : found) ids.push_back(f.result.id);
      if (static_cast<int>(found.size()) < pageSize) break;
      request.after = found.back().Cursor();
    }
    return ids;
  }

  std::vector<int64_t> Rows(std::initializer_list<int> rows) {
    std::vector<int64_t> v;
    for (int r : rows) v.push_back(ids_[static_cast<std::size_t>(r)]);
    return v;
  }

  TestDatabase db_;
  std::unique_ptr<Store> store_;
  std::vector<int64_t> ids_;
};

TEST_F(Browse, FiltersMatchPartsOfNamesWithoutCaseAndWholeDays) {
  struct Case {
    const char* name;
    ListRequest request;
    std::vector<int> rows;  // newest first
  };
  const auto with = [](auto set) {
    ListRequest r;
    set(r);
    return r;
  };
  const Case cases[] = {
      {"everything", ListRequest{}, {7, 6, 5, 4, 3, 2, 1, 0}},
      {"cpu, any case", with([](ListRequest& r) { r.cpu = "PENTIUM iii"; }), {6, 5, 0}},
      {"cpu, Latin-1 letters folded", with([](ListRequest& r) { r.cpu = "ïNTEL ç"; }), {7}},
      {"board", with([](ListRequest& r) { r.board = "tnt"; }), {7, 6, 2, 0}},
      {"os and board",
       with([](ListRequest& r) {
         r.os = "windows 9";
         r.board = "voodoo";
       }),
       {3, 1}},
      {"days, both ends included",
       with([](ListRequest& r) {
         r.from = "2026-12-03";
         r.to = "2026-12-04";
       }),
       {4, 3, 2}},
      {"exact cpu name", with([](ListRequest& r) { r.exactCpu = "Intel Pentium III"; }), {6, 0}},
      {"no such cpu", with([](ListRequest& r) { r.cpu = "Alpha"; }), {}},
      {"percent and underscore are letters", with([](ListRequest& r) { r.cpu = "%"; }), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int64_t> want;
    for (int r : c.rows) want.push_back(ids_[static_cast<std::size_t>(r)]);
    EXPECT_EQ(Ids(c.request), want);
    EXPECT_EQ(Ids(c.request, 2), want);  // the same, two at a time
  }
}

TEST_F(Browse, SortsByAnyMeasureEitherWayAndPagesWithoutSkipping) {
  ListRequest byDhrys;
  byDhrys.sort = 0;
  // 500 410 400 390 300 200, then the two 30s, the later id first.
  EXPECT_EQ(Ids(byDhrys), Rows({2, 5, 0, 6, 1, 7, 4, 3}));
  EXPECT_EQ(Ids(byDhrys, 3), Rows({2, 5, 0, 6, 1, 7, 4, 3}));
  byDhrys.ascending = true;
  EXPECT_EQ(Ids(byDhrys, 1), Rows({3, 4, 7, 1, 6, 0, 5, 2}));

  // The score follows dhrys here (the only figure), filtered by board.
  ListRequest byScore;
  byScore.sort = kScoreMeasure;
  byScore.board = "riva";
  EXPECT_EQ(Ids(byScore, 1), Rows({2, 0, 6, 7}));
  // Three names, read name by name and merged: 410 400 390 300.
  ListRequest intel;
  intel.sort = 0;
  intel.cpu = "intel";
  EXPECT_EQ(Ids(intel), Rows({5, 0, 6, 1}));
  EXPECT_EQ(Ids(intel, 1), Rows({5, 0, 6, 1}));
  intel.ascending = true;
  intel.os = "98";
  EXPECT_EQ(Ids(intel, 1), Rows({1, 0}));
  // A measure no result has lists them all, as without it: newest first.
  ListRequest byNull;
  byNull.sort = 11;
  EXPECT_EQ(Ids(byNull, 3), Rows({7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST_F(Browse, GroupsHaveTheirDistributionsAndRankByMedian) {
  const GroupDistributions tnt = store_->GroupOf(Scope::kSameVideo, "Riva TNT2");
  EXPECT_EQ(tnt[0].count, 4);
  EXPECT_DOUBLE_EQ(tnt[0].median, (390 + 400) / 2.0);
  EXPECT_EQ(tnt[kScoreMeasure].count, 4);
  EXPECT_EQ(tnt[1].count, 0);
  const GroupDistributions all = store_->GroupOf(Scope::kAll, "");
  EXPECT_EQ(all[0].count, 8);

  // Boards by median dhrys: TNT2 395, Rage 128 (30, 410) 220, Voodoo3 (300, 30) 165.
  const Rankings boards = store_->TopGroups(Scope::kSameVideo, 2);
  ASSERT_EQ(boards[0].size(), 2u);
  EXPECT_EQ(boards[0][0].key, "Riva TNT2");
  EXPECT_EQ(boards[0][0].count, 4);
  EXPECT_DOUBLE_EQ(boards[0][0].median, 395);
  EXPECT_EQ(boards[0][1].key, "Rage 128");
  EXPECT_DOUBLE_EQ(boards[0][1].median, 220);
  EXPECT_TRUE(boards[1].empty());  // whets: never measured
  const Rankings cpus = store_->TopGroups(Scope::kSameCpu, 10);
  ASSERT_EQ(cpus[kScoreMeasure].size(), 7u);  // seven distinct names; case counts
  EXPECT_EQ(cpus[kScoreMeasure][0].key, "AMD Athlon");
  EXPECT_EQ(cpus[kScoreMeasure][6].count, 1);
}

TEST_F(Browse, ASubstringMatchingTooManyNamesIsRefused) {
  std::vector<Submission> many;
  for (std::size_t i = 0; i <= kMaxNamesMatched; ++i) {
    many.push_back(SampleSubmission("Many " + std::to_string(i), "B", 1));
  }
  store_->AddMany(many, "t");
  ListRequest r;
  r.cpu = "many";
  EXPECT_NE(ResolveQuery(*store_, r).problem.find("1,025 different names"), std::string::npos);
  r.cpu = "many 1000";
  EXPECT_EQ(ResolveQuery(*store_, r).problem, "");
}

TEST_F(Browse, ListsAreCountedWholeWhateverTheirPage) {
  // A busy machine's result, which lists leave out unless asked.
  Submission busy = SampleSubmission("Intel Pentium III", "Riva TNT2", 390);
  busy.busy = true;
  store_->Add(busy, "2026-12-08T10:00:00Z");
  struct Case {
    const char* name;
    ListRequest request;
    int64_t cap;
    Store::ListCount want;
  };
  const auto with = [](auto set) {
    ListRequest r;
    set(r);
    return r;
  };
  const Case cases[] = {
      {"everything", ListRequest{}, 1000, {8, false}},
      {"one kind of name, from the names' counts",
       with([](ListRequest& r) { r.cpu = "intel"; }),
       1000,
       {4, false}},
      {"two kinds, counted",
       with([](ListRequest& r) {
         r.os = "windows 9";
         r.board = "voodoo";
       }),
       1000,
       {2, false}},
      {"days",
       with([](ListRequest& r) {
         r.from = "2026-12-03";
         r.to = "2026-12-04";
       }),
       1000,
       {3, false}},
      {"days past the cap", with([](ListRequest& r) { r.from = "2026-12-01"; }), 2, {2, true}},
      {"a sort and a page change nothing",
       with([](ListRequest& r) {
         r.cpu = "intel";
         r.os = "98";
         r.sort = 0;
         r.after = ResultQuery::Cursor{1, 400};
       }),
       1000,
       {2, false}},
      {"no such name", with([](ListRequest& r) { r.cpu = "Alpha"; }), 1000, {0, false}},
      {"busy ones listed",
       with([](ListRequest& r) {
         r.cpu = "intel";
         r.busy = true;
       }),
       1000,
       {5, false}},
      {"everything, busy ones listed",
       with([](ListRequest& r) { r.busy = true; }),
       1000,
       {9, false}},
  };
  const auto check = [&](const Case& c) {
    SCOPED_TRACE(c.name);
    const ResolvedQuery q = ResolveQuery(*store_, c.request);
    const Store::ListCount n = store_->CountMatching(q.query, c.cap);
    EXPECT_EQ(n.count, c.want.count);
    EXPECT_EQ(n.moreThan, c.want.moreThan);
    // As many as the list holds, read page by page from its start.
    if (!n.moreThan && !c.request.after) {
      EXPECT_EQ(static_cast<int64_t>(Ids(c.request, 3).size()), n.count);
    }
  };
  for (const Case& c : cases) check(c);
  // The same from a store whose busy results were counted with the rest only.
  db_.Raw()->Query("DELETE FROM names WHERE kind >= 3", {});
  db_.Raw()->Query("UPDATE schema_version SET version = 14", {});
  store_.reset();
  store_ = db_.Open();
  for (const Case& c : cases) check(c);
}

TEST_F(Browse, EachGroupKeepsItsMonthsAndAnOlderStoreGetsThemToo) {
  // Two more of the Athlon in the next month: 500 in December, 600 and 700 in January.
  for (double v : {600.0, 700.0}) {
    store_->Add(SampleSubmission("AMD Athlon", "Riva TNT2", v), "2027-01-15T10:00:00Z");
  }
  const auto check = [](Store& store) {
    const Trends cpu = store.TrendsOf(Scope::kSameCpu, "AMD Athlon");
    ASSERT_EQ(cpu[0].size(), 2u);
    EXPECT_EQ(cpu[0][0].month, "2026-12");
    EXPECT_EQ(cpu[0][0].count, 1);
    EXPECT_NEAR(cpu[0][0].median, 500, 500 * 0.005);
    EXPECT_EQ(cpu[0][1].month, "2027-01");
    EXPECT_EQ(cpu[0][1].count, 2);
    EXPECT_NEAR(cpu[0][1].median, 650, 650 * 0.005);
    // The board's months hold every board's result of them: four in December.
    const Trends board = store.TrendsOf(Scope::kSameVideo, "Riva TNT2");
    ASSERT_EQ(board[0].size(), 2u);
    EXPECT_EQ(board[0][0].count, 4);
    // A name that begins like another is not its month.
    EXPECT_TRUE(store.TrendsOf(Scope::kSameCpu, "AMD").at(0).empty());
  };
  check(*store_);
  // The same store as an older server left it: the months are made from its figures.
  db_.Raw()->Query("DELETE FROM figure_bins WHERE scope IN (3, 4)", {});
  db_.Raw()->Query("DROP INDEX IF EXISTS figures_result",
                   {});  // what version 14 makes (16 drops it on SQLite)
  db_.Raw()->Query("UPDATE schema_version SET version = 12", {});
  store_.reset();
  store_ = db_.Open();
  check(*store_);
}

}  // namespace
}  // namespace korvane_server
