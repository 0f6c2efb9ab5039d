// The counts every result shares (the bins of each figure per group, the
// number of results of each name) added up after the results commit,
// instead of in each post's transaction, where concurrent posts of the same
// machine would queue on the same rows (PostgreSQL).
//
// A fold adds the results from the watermark up to a new one and moves the
// watermark there, in one transaction: readers of the bins, the lists and
// the searches read only results up to the watermark, so what they read
// agrees with the bins, and a list paged by id never skips one committed
// late. The new watermark is the highest result id handed out before the
// fold began, once every transaction that may hold one of those ids has
// ended; writers take their transaction id before a result id (the
// dialect's write gate), so those are the transactions older than one the
// folder starts after reading the sequence. Readers and writers wait for
// no one. Each instance runs a folder; the watermark's row, locked by the
// fold, lets one fold at a time (a fold waits for another's, a few
// milliseconds, and folds what is beyond it).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "store/connection_pool.h"

namespace korvane_server {

class CountFolder {
 public:
  // Folds at once when kicked, else every `interval`.
  CountFolder(ConnectionPool& pool, std::chrono::milliseconds interval);
  ~CountFolder();
  CountFolder(const CountFolder&) = delete;
  CountFolder& operator=(const CountFolder&) = delete;

  // A result committed: fold soon.
  void Kick();
  // Waits until result `id` is counted, up to `bound`; false when it is not.
  bool WaitCounted(int64_t id, std::chrono::milliseconds bound);
  // The watermark this folder last saw.
  int64_t Counted() const { return counted_; }

  // One fold on `c`; answers the watermark after it.
  static int64_t FoldOnce(SqlConnection& c);

 private:
  void Run();

  ConnectionPool& pool_;
  const std::chrono::milliseconds interval_;
  std::mutex mutex_;
  std::condition_variable wake_, folded_;
  bool kicked_ = false, stopping_ = false;
  std::atomic<int64_t> counted_{0};
  std::thread thread_;
};

}  // namespace korvane_server
