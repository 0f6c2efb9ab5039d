// The store among several writers and instances on PostgreSQL: posts write
// only their own rows and the counts follow by folding, a list never shows a
// result whose predecessor is still being written, broken connections are
// replaced, and a replica that is down leaves its reads to the primary.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "store/sql_connection.h"
#include "test_store.h"

namespace korvane_server {
namespace {

using namespace std::chrono_literals;

// Polls `done` until it holds, for at most a generous bound.
template <class F>
bool Eventually(F done) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::unique_ptr<Store> OpenFolding(const TestDatabase& db, std::vector<std::string> replicas = {}) {
  StoreOptions options;
  options.connections = 4;
  options.replicas = std::move(replicas);
  return OpenStore(db.Name(), options);
}

bool Listed(Store& store, int64_t id) {
  for (const auto& r : store.List(0, 500)) {
    if (r.id == id) return true;
  }
  return false;
}

class ScaleStore : public ::testing::Test {
 protected:
  void SetUp() override {
    if (db_.IsSqlite()) GTEST_SKIP() << "one writer at a time on SQLite: nothing folds";
  }
  TestDatabase db_;
};

// Two instances' stores post the same machine's figures from many threads
// at once; once folded, every bin and name counts each result exactly once.
TEST_F(ScaleStore, CountsFoldedByTwoInstancesCountEachResultOnce) {
  auto a = OpenFolding(db_), b = OpenFolding(db_);
  constexpr int kEach = 30;
  std::vector<std::thread> posters;
  for (int t = 0; t < 6; ++t) {
    posters.emplace_back([&, t] {
      Store& store = t % 2 == 0 ? *a : *b;
      for (int i = 0; i < kEach; ++i)
        store.Add(SampleSubmission("Same CPU", "Same Board", 300), "t");
    });
  }
  for (auto& p : posters) p.join();
  ASSERT_TRUE(Eventually([&] { return a->Health().uncounted == 0 && b->Count() == 6 * kEach; }));
  const GroupDistributions all = b->GroupOf(Scope::kAll, std::string());
  EXPECT_EQ(all[0].count, 6 * kEach);
  EXPECT_EQ(all[0].median, 300);
  const Standing same = a->StandingOf(0, Scope::kSameCpu, "Same CPU", 300);
  EXPECT_EQ(same.count, 6 * kEach);
  EXPECT_EQ(same.percentile, 50);
  EXPECT_EQ(a->Names(NameKind::kVideo).at(0).count, 6 * kEach);
  // The month's bins of the CPU and of the board, as the trends read them.
  auto raw = db_.Raw();
  for (const int scope : {1 + kTrendScopeOffset, 2 + kTrendScopeOffset}) {
    const auto rows = raw->Query(
        "SELECT scope_key, sum(count) FROM figure_bins WHERE scope = $1 AND figure = 0 GROUP BY "
        "scope_key",
        {int64_t{scope}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(AsText(rows[0][0]), TrendKey(scope == 3 ? "Same CPU" : "Same Board", "t"));
    EXPECT_EQ(AsInt(rows[0][1]), 6 * kEach);
  }
}

// A writer took an id and has not committed; a later post commits. Neither
// is listed (a reader past the later one would skip the earlier for good)
// nor counted until the first commits; then both are, in order.
TEST_F(ScaleStore, AResultCommittedLateIsListedBeforeTheOnesAfterIt) {
  auto store = OpenFolding(db_);
  const int64_t before = store->Add(SampleSubmission("C", "V", 10), "t");
  ASSERT_TRUE(Eventually([&] { return Listed(*store, before); }));

  auto slow = db_.Raw();
  slow->Begin(true);
  slow->Query(slow->Dialect().writeGate, {});
  const int64_t late =
      AsInt(slow->Query("INSERT INTO results (received_at, checksum, page_time, cpu_name, cpu_id, "
                        "video_board, os, bios) VALUES ('t', '0', 'late', 'C', '', 'V', '', '') "
                        "RETURNING id",
                        {})[0][0]);
  const int64_t after = store->Add(SampleSubmission("C", "V", 20), "t");
  ASSERT_LT(late, after);
  // Folds run meanwhile (each post kicks one); none may pass the open writer.
  for (int i = 0; i < 5; ++i) {
    store->Add(SampleSubmission("C", "V", 30 + i), "t");
    EXPECT_FALSE(Listed(*store, after));
    EXPECT_EQ(store->GroupOf(Scope::kAll, std::string())[0].count, 1);
  }
  slow->Commit();
  ASSERT_TRUE(Eventually([&] { return Listed(*store, after); }));
  const auto list = store->List(before, 500);
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].id, late);
  EXPECT_EQ(list[1].id, after);
}

// Every connection of the store is ended by the database (as a restart
// does): the next read and the next post are answered on new connections.
TEST_F(ScaleStore, ConnectionsEndedByTheDatabaseAreReplaced) {
  auto store = OpenFolding(db_);
  store->Add(SampleSubmission("C", "V", 10), "t");
  store->List(0, 10);
  auto admin = db_.Raw();
  admin->Query(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
      "current_database() AND pid <> pg_backend_pid()",
      {});
  EXPECT_NO_THROW(store->List(0, 10));
  admin->Query(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
      "current_database() AND pid <> pg_backend_pid()",
      {});
  int64_t id = 0;
  EXPECT_NO_THROW(id = store->Add(SampleSubmission("C", "V", 20), "t"));
  EXPECT_TRUE(store->Get(id, false).has_value());
  EXPECT_GE(store->Health().databases.at(0).reconnects, 1);
}

// A replica that cannot be reached: reads are answered by the primary, and
// the health says which is down.
TEST_F(ScaleStore, ReadsOfAReplicaThatIsDownGoToThePrimary) {
  auto store = OpenFolding(db_, {"postgresql:///korvane?host=/nonexistent&user=korvane"});
  const int64_t id = store->Add(SampleSubmission("C", "V", 10), "t");
  ASSERT_TRUE(store->Get(id, true).has_value());
  ASSERT_TRUE(Eventually([&] { return Listed(*store, id); }));
  EXPECT_EQ(store->Count(), 1);
  const StoreHealth health = store->Health();
  ASSERT_EQ(health.databases.size(), 2u);
  EXPECT_TRUE(health.databases[0].up);
  EXPECT_FALSE(health.databases[1].up);
}

}  // namespace
}  // namespace korvane_server
