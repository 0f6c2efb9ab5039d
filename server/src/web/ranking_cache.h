// The rankings of CPU names and video boards, kept for a few seconds.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

#include "store/store.h"

namespace korvane_server {

inline constexpr int kRankingDepth = 50;  // groups kept per measure for the rankings pages

// The rankings of CPU names and video boards, read at most every few
// seconds: each read goes through every group's bins. One request reads
// them again when they are old while the others answer with the old ones.
class RankingCache {
 public:
  RankingCache(Store& store, int seconds, int minGroup)
      : store_(store), seconds_(seconds), minGroup_(minGroup) {}

  // The CPU names' rankings and the video boards'.
  std::shared_ptr<const std::pair<Rankings, Rankings>> Get();
  // The fewest results a ranked group holds.
  int MinGroup() const { return minGroup_; }

 private:
  using Clock = std::chrono::steady_clock;
  Store& store_;
  int seconds_;
  int minGroup_;
  std::mutex mutex_;
  std::mutex readMutex_;
  std::shared_ptr<const std::pair<Rankings, Rankings>> value_;
  Clock::time_point readAt_;
};

}  // namespace korvane_server
