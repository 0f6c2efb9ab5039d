// Connections made on demand up to a limit and handed to one request at a
// time; a broken one is dropped instead of going back.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "store/sql_connection.h"

namespace korvane_server {

class ConnectionPool {
 public:
  using Factory = std::function<std::unique_ptr<SqlConnection>()>;
  ConnectionPool(Factory factory, int limit) : factory_(std::move(factory)), limit_(limit) {}

  // Runs f with a connection of its own, which goes back to the pool after.
  template <class F>
  auto With(F f) {
    std::unique_ptr<SqlConnection> c = Take();
    struct Return {
      ConnectionPool* pool;
      std::unique_ptr<SqlConnection>* c;
      ~Return() { pool->Give(std::move(*c)); }
      Return(const Return&) = delete;
      Return& operator=(const Return&) = delete;
    } back{this, &c};
    return f(*c);
  }

 private:
  std::unique_ptr<SqlConnection> Take();
  void Give(std::unique_ptr<SqlConnection> c);

  Factory factory_;
  int limit_;
  int open_ = 0;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace korvane_server
