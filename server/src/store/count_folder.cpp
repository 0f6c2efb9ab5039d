// Folding new results into the shared counts (see count_folder.h).
#include "store/count_folder.h"

#include <string>

#include "store/score.h"
#include "store/transaction.h"

namespace korvane_server {
namespace {

// Every transaction that began before `xid` has ended. Polled: a writer's
// transaction is a few statements long.
bool OlderTransactionsEnded(SqlConnection& c, const std::string& xid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const auto rows = c.Query("SELECT pg_snapshot_xmin(pg_current_snapshot()) > $1::xid8", {xid});
    if (AsText(rows[0][0]) == "t") return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

}  // namespace

CountFolder::CountFolder(ConnectionPool& pool, std::chrono::milliseconds interval)
    : pool_(pool), interval_(interval), thread_([this] { Run(); }) {}

CountFolder::~CountFolder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void CountFolder::Kick() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    kicked_ = true;
  }
  wake_.notify_one();
}

bool CountFolder::WaitCounted(int64_t id, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  std::unique_lock<std::mutex> lock(mutex_);
  while (counted_ < id) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    kicked_ = true;
    wake_.notify_one();
    // Another instance's folder may count it: the next fold here sees that.
    folded_.wait_for(lock, std::chrono::milliseconds(50));
  }
  return true;
}

int64_t CountFolder::FoldOnce(SqlConnection& c) {
  // The highest result id handed out so far ...
  const int64_t highest = AsInt(c.Query(
      "SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM results_id_seq", {})[0][0]);
  // ... and a transaction id newer than every writer's that took one of them.
  const std::string xid = AsText(c.Query("SELECT pg_current_xact_id()", {})[0][0]);
  if (!OlderTransactionsEnded(c, xid)) {
    throw StoreError("a write transaction older than the fold is still open");
  }
  return InTransaction(c, true, [&]() -> int64_t {
    // Another instance folding holds the row for the few milliseconds its
    // fold takes; this one then reads the watermark it left and folds what
    // is beyond it.
    const int64_t from =
        AsInt(c.Query("SELECT value FROM store_state WHERE name = 'counted' FOR UPDATE", {})[0][0]);
    if (highest <= from) return from;
    const std::vector<SqlValue> range = {from, highest};
    c.Query(
        "INSERT INTO figure_bins (scope, scope_key, figure, bin, count)"
        " SELECT 0, '', figure, bin, count(*) FROM figures"
        "  WHERE result_id > $1 AND result_id <= $2 GROUP BY figure, bin"
        " UNION ALL SELECT 1, cpu_name, figure, bin, count(*) FROM figures"
        "  WHERE result_id > $1 AND result_id <= $2 GROUP BY cpu_name, figure, bin"
        " UNION ALL SELECT 2, video_board, figure, bin, count(*) FROM figures"
        "  WHERE result_id > $1 AND result_id <= $2 GROUP BY video_board, figure, bin"
        // Each CPU's and board's bins of its month of receipt (TrendKey), of
        // the figures and the score (see InsertMeasures).
        " UNION ALL SELECT 3, f.cpu_name || '@' || substr(r.received_at, 1, 7), f.figure,"
        "  f.bin, count(*) FROM figures f JOIN results r ON r.id = f.result_id"
        "  WHERE f.result_id > $1 AND f.result_id <= $2 AND f.figure < $3"
        "  GROUP BY f.cpu_name, substr(r.received_at, 1, 7), f.figure, f.bin"
        " UNION ALL SELECT 4, f.video_board || '@' || substr(r.received_at, 1, 7), f.figure,"
        "  f.bin, count(*) FROM figures f JOIN results r ON r.id = f.result_id"
        "  WHERE f.result_id > $1 AND f.result_id <= $2 AND f.figure < $3"
        "  GROUP BY f.video_board, substr(r.received_at, 1, 7), f.figure, f.bin"
        " ORDER BY 1, 2, 3, 4"
        " ON CONFLICT (scope, scope_key, figure, bin)"
        " DO UPDATE SET count = figure_bins.count + excluded.count",
        {from, highest, int64_t{kFirstAreaMeasure}});
    c.Query(
        "INSERT INTO names (kind, name, count)"
        " SELECT 0, cpu_name, count(*) FROM results"
        "  WHERE id > $1 AND id <= $2 GROUP BY cpu_name"
        " UNION ALL SELECT 1, video_board, count(*) FROM results"
        "  WHERE id > $1 AND id <= $2 GROUP BY video_board"
        " UNION ALL SELECT 2, os, count(*) FROM results"
        "  WHERE id > $1 AND id <= $2 GROUP BY os"
        // Busy machines' results counted apart too (kBusyNameOffset).
        " UNION ALL SELECT 3, cpu_name, count(*) FROM results"
        "  WHERE id > $1 AND id <= $2 AND busy = 1 GROUP BY cpu_name"
        " UNION ALL SELECT 4, video_board, count(*) FROM results"
        "  WHERE id > $1 AND id <= $2 AND busy = 1 GROUP BY video_board"
        " UNION ALL SELECT 5, os, count(*) FROM results"
        "  WHERE id > $1 AND id <= $2 AND busy = 1 GROUP BY os"
        " ORDER BY 1, 2"
        " ON CONFLICT (kind, name) DO UPDATE SET count = names.count + excluded.count",
        range);
    c.Query("UPDATE store_state SET value = $1 WHERE name = 'counted'", {highest});
    return highest;
  });
}

void CountFolder::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, interval_, [&] { return kicked_ || stopping_; });
    if (stopping_) break;
    kicked_ = false;
    lock.unlock();
    try {
      const int64_t counted = pool_.With([](SqlConnection& c) { return FoldOnce(c); });
      if (counted > counted_) counted_ = counted;
    } catch (const StoreError&) {
      // The database is away or a writer is slow: the next round tries again.
    }
    lock.lock();
    folded_.notify_all();
  }
}

}  // namespace korvane_server
