// Connections made on demand up to a budget and handed to one request at a
// time. A request that finds them all taken waits for one, up to a bound. A
// broken connection is dropped instead of going back, and so are the idle
// ones opened before it (a restarted database broke them all); the work is
// then run once more on a new connection when that is safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "store/sql_connection.h"

namespace korvane_server {

// What a pool holds and has met, for the metrics.
struct PoolStats {
  int open = 0;   // connections open
  int inUse = 0;  // taken by a request
  int limit = 0;
  int64_t waits = 0;     // requests that found every connection taken
  int64_t timeouts = 0;  // ... and gave up after the bound
  int64_t reconnects = 0;
  int64_t errors = 0;  // work that failed with a StoreError
};

class ConnectionPool {
 public:
  using Factory = std::function<std::unique_ptr<SqlConnection>()>;
  ConnectionPool(Factory factory, int limit,
                 std::chrono::milliseconds wait = std::chrono::milliseconds(5000))
      : factory_(std::move(factory)), limit_(limit), wait_(wait) {}

  // Runs f with a connection of its own, which goes back to the pool after.
  // When the connection proves broken, f runs once more on a new one if
  // `repeatable` (a read) or if nothing it did can have committed (its
  // commit was not on its way).
  template <class F>
  auto With(F f, bool repeatable = true) {
    for (int attempt = 0;; ++attempt) {
      std::unique_ptr<SqlConnection> c = Take();
      struct Return {
        ConnectionPool* pool;
        std::unique_ptr<SqlConnection>* c;
        ~Return() { pool->Give(std::move(*c)); }
        Return(const Return&) = delete;
        Return& operator=(const Return&) = delete;
      } back{this, &c};
      try {
        return f(*c);
      } catch (const ConnectionLost& e) {
        Broke();
        if (attempt > 0 || (e.outcomeUnknown && !repeatable)) {
          Failed();
          throw;
        }
      } catch (const StoreError&) {
        Failed();
        throw;
      }
    }
  }

  PoolStats Stats() const;

 private:
  std::unique_ptr<SqlConnection> Take();
  void Give(std::unique_ptr<SqlConnection> c);
  void Broke();
  void Failed();

  Factory factory_;
  const int limit_;
  const std::chrono::milliseconds wait_;
  mutable std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
  int open_ = 0;
  PoolStats stats_;
};

}  // namespace korvane_server
