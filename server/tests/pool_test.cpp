// The connection pool over fake connections: a budget with a bounded wait,
// and a connection that breaks replaced, the work run once more only when
// that cannot store anything twice.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "store/connection_pool.h"

namespace korvane_server {
namespace {

using namespace std::chrono_literals;

// A connection without a database: the pool needs something to lend out, and the test breaks it by
// setting the public flag that Healthy reports.
class FakeConnection final : public SqlConnection {
 public:
  const SqlDialect& Dialect() const override {
    // Static because a reference is returned, which has to outlive the call.
    static const SqlDialect d = {"", "", "", false, false, nullptr, nullptr, 1, nullptr};
    return d;
  }
  void Begin(bool) override {}
  void Commit() override {}
  void Rollback() override {}
  std::vector<SqlRow> Query(const std::string&, const std::vector<SqlValue>&) override {
    return {};
  }
  std::string CheckIntegrity() override { return std::string(); }
  bool Healthy() const override { return !broken; }
  bool broken = false;
};

// Counts the connections the pool asks for. The factory's lambda holds a pointer to this object,
// so it must be declared before the pool and outlive it.
struct Counted {
  // Atomic because a pool may call the factory from whichever thread needs a connection.
  std::atomic<int> made{0};
  ConnectionPool::Factory Factory() {
    return [this] {
      ++made;
      return std::make_unique<FakeConnection>();
    };
  }
};

TEST(ConnectionPool, ABrokenConnectionIsReplacedAndTheWorkRunOnceMoreWhenSafe) {
  const struct {
    const char* name;
    bool repeatable;  // a read
    bool unknown;     // broke while its commit was on its way
    int breaks;       // times in a row
    bool answered;
  } cases[] = {
      {"a read", true, false, 1, true},
      {"a read broken in its commit", true, true, 1, true},
      {"a post broken before its commit", false, false, 1, true},
      {"a post broken in its commit", false, true, 1, false},
      {"a read broken twice", true, false, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Counted counted;
    ConnectionPool pool(counted.Factory(), 4);
    // Makes the connection that the first run below will use. From then on made equals runs: one
    // break means two runs, the warm connection and its replacement.
    pool.With([](SqlConnection&) { return 0; });  // one idle connection
    int runs = 0;
    const auto work = [&](SqlConnection& conn) {
      // With breaks at 1 the first run throws and the second returns 7. With 2 the repeat fails as
      // well, and the loss reaches the caller.
      if (++runs <= c.breaks) {
        static_cast<FakeConnection&>(conn).broken = true;
        throw ConnectionLost("lost", c.unknown);
      }
      return 7;
    };
    if (c.answered) {
      EXPECT_EQ(pool.With(work, c.repeatable), 7);
      EXPECT_EQ(runs, c.breaks + 1);
    } else {
      EXPECT_THROW(pool.With(work, c.repeatable), ConnectionLost);
      // A second run is expected for a read, or when the commit was surely not under way. A post
      // lost in its commit may already be stored, so it runs once.
      EXPECT_EQ(runs, c.repeatable || !c.unknown ? 2 : 1);
    }
    EXPECT_EQ(counted.made, runs) << "each run after a break has a new connection";
    EXPECT_EQ(pool.Stats().open, c.answered ? 1 : 0);
  }
}

TEST(ConnectionPool, ARequestWaitsForAFreeConnectionUpToItsBound) {
  Counted counted;
  ConnectionPool pool(counted.Factory(), 1, 50ms);
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false, release = false;
  std::thread holder([&] {
    pool.With([&](SqlConnection&) {
      std::unique_lock<std::mutex> lock(mutex);
      holding = true;
      changed.notify_all();
      // The wait gives up the mutex but not the pool's connection, which stays lent until this
      // function returns.
      changed.wait(lock, [&] { return release; });
      return 0;
    });
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    // Without this wait the main thread could take the only connection first, and nothing would
    // time out.
    changed.wait(lock, [&] { return holding; });
  }
  EXPECT_THROW(pool.With([](SqlConnection&) { return 0; }), StoreError);
  EXPECT_EQ(pool.Stats().timeouts, 1);
  EXPECT_EQ(pool.Stats().inUse, 1);
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  changed.notify_all();
  // Joining makes sure the connection is back in the pool before the next call asks for it.
  holder.join();
  EXPECT_EQ(pool.With([](SqlConnection&) { return 5; }), 5);
  // A timeout is no reason to replace a connection: the one made at the start serves all the work.
  EXPECT_EQ(counted.made, 1);
}

}  // namespace
}  // namespace korvane_server
