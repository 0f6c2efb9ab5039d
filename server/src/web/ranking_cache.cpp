// One request reads the rankings again when they are old while the others
// answer with the old ones.
#include "web/ranking_cache.h"

namespace korvane_server {

std::shared_ptr<const std::pair<Rankings, Rankings>> RankingCache::Get() {
  std::shared_ptr<const std::pair<Rankings, Rankings>> current;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    current = value_;
    if (current && Clock::now() - readAt_ < std::chrono::seconds(seconds_)) return current;
  }
  std::unique_lock<std::mutex> reading(readMutex_, std::defer_lock);
  if (current && !reading.try_lock()) return current;  // another request is reading
  if (!current) reading.lock();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (value_ != current && value_) return value_;  // read meanwhile
  }
  auto fresh = std::make_shared<std::pair<Rankings, Rankings>>(
      store_.TopGroups(Scope::kSameCpu, kRankingDepth, minGroup_),
      store_.TopGroups(Scope::kSameVideo, kRankingDepth, minGroup_));
  std::lock_guard<std::mutex> lock(mutex_);
  value_ = fresh;
  readAt_ = Clock::now();
  return fresh;
}

}  // namespace korvane_server
