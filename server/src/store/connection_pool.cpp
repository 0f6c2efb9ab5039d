// Handing out and taking back the pool's connections.
#include "store/connection_pool.h"

namespace korvane_server {

std::unique_ptr<SqlConnection> ConnectionPool::Take() {
  std::unique_lock<std::mutex> lock(mutex_);
  available_.wait(lock, [&] { return !idle_.empty() || open_ < limit_; });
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
    available_.notify_one();
    throw;
  }
}

void ConnectionPool::Give(std::unique_ptr<SqlConnection> c) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (c && c->Healthy()) {
    idle_.push_back(std::move(c));
  } else {
    --open_;
  }
  available_.notify_one();
}

}  // namespace korvane_server
