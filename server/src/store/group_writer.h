// Writes for a single-writer database (SQLite): every write goes through
// one connection of its own, submissions that arrive together are committed
// together, and the log the commits leave is copied into the database file
// by another connection on a thread of its own, while the writer goes on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/connection_pool.h"
#include "store/writes.h"

namespace korvane_server {

class GroupWriter {
 public:
  GroupWriter(const ConnectionPool::Factory& factory, const Columns& columns);
  ~GroupWriter();
  GroupWriter(const GroupWriter&) = delete;
  GroupWriter& operator=(const GroupWriter&) = delete;

  // One submission, committed with those that arrive while a group is
  // being written; answers its id after that commit.
  int64_t Add(const Submission& s, const std::string& receivedAt);
  // Many in one transaction of their own.
  std::vector<int64_t> AddMany(const std::vector<NewResult>& rows);

 private:
  // A submission waiting for its group's commit.
  struct Pending {
    const Submission* submission = nullptr;
    const std::string* receivedAt = nullptr;
    int64_t id = 0;
    std::exception_ptr error;
    bool done = false;
  };
  void WriteGroup(const std::vector<Pending*>& group);
  void RetryOneByOne(const std::vector<Pending*>& left);
  void AfterCommit();
  void CopyLog();

  const Columns columns_;
  std::unique_ptr<SqlConnection> writer_, checkpointer_;
  std::mutex writeMutex_;  // held by the transaction writer_ is in
  std::mutex groupMutex_;
  std::condition_variable groupDone_;
  std::vector<Pending*> waiting_;
  bool writing_ = false;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_, checkpointIdle_;
  bool checkpointDue_ = false, checkpointing_ = false, stopping_ = false;
  std::thread checkpointThread_;
};

}  // namespace korvane_server
