// Handing out and taking back the pool's connections.
#include "store/connection_pool.h"

namespace korvane_server {

std::unique_ptr<SqlConnection> ConnectionPool::Take() {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto free = [&] { return !idle_.empty() || open_ < limit_; };
  if (!free()) {
    ++stats_.waits;
    if (!available_.wait_for(lock, wait_, free)) {
      ++stats_.timeouts;
      ++stats_.errors;
      throw StoreError("no database connection came free within " + std::to_string(wait_.count()) +
                       " ms (all " + std::to_string(limit_) + " in use)");
    }
  }
  ++stats_.inUse;
  if (!idle_.empty()) {
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return c;
  }
  ++open_;
  lock.unlock();
  try {
    return factory_();
  } catch (...) {
    lock.lock();
    --open_;
    --stats_.inUse;
    ++stats_.errors;
    available_.notify_one();
    throw;
  }
}

void ConnectionPool::Give(std::unique_ptr<SqlConnection> c) {
  std::lock_guard<std::mutex> lock(mutex_);
  --stats_.inUse;
  if (c && c->Healthy()) {
    idle_.push_back(std::move(c));
  } else {
    --open_;
  }
  available_.notify_one();
}

// The idle connections were opened before the one that broke and most
// likely broke with it: they are closed rather than each failing a request.
void ConnectionPool::Broke() {
  std::vector<std::unique_ptr<SqlConnection>> stale;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stale.swap(idle_);
    open_ -= static_cast<int>(stale.size());
    ++stats_.reconnects;
    available_.notify_all();
  }
}

void ConnectionPool::Failed() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++stats_.errors;
}

PoolStats ConnectionPool::Stats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  PoolStats s = stats_;
  s.open = open_;
  s.limit = limit_;
  return s;
}

}  // namespace korvane_server
