// The token buckets; see post_budget.h.
#include "web/post_budget.h"

#include <algorithm>
#include <cmath>

namespace korvane_server {

double PostBudget::Refill(Bucket& bucket, Clock::time_point now) const {
  const double seconds = std::chrono::duration<double>(now - bucket.at).count();
  if (seconds > 0) {
    bucket.tokens = std::min<double>(rate_.burst, bucket.tokens + seconds * rate_.perMinute / 60);
    bucket.at = now;
  }
  return bucket.tokens;
}

// A bucket that has filled up again holds nothing a new one would not, so
// it is dropped: the map holds only the addresses that posted lately,
// however many post once.
void PostBudget::ForgetFull(Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    if (Refill(it->second, now) >= rate_.burst) {
      it = buckets_.erase(it);
    } else {
      ++it;
    }
  }
  sweepAt_ = std::max<std::size_t>(1024, buckets_.size() * 2);
}

std::optional<int> PostBudget::Take(const std::string& address, Clock::time_point now) {
  if (!Enabled()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  if (buckets_.size() >= sweepAt_) ForgetFull(now);
  auto [it, added] = buckets_.try_emplace(address);
  Bucket& bucket = it->second;
  if (added) {
    bucket.tokens = rate_.burst;
    bucket.at = now;
  }
  if (Refill(bucket, now) >= 1) {
    bucket.tokens -= 1;
    return std::nullopt;
  }
  const double wait = (1 - bucket.tokens) * 60 / rate_.perMinute;
  return std::max(1, static_cast<int>(std::ceil(wait)));
}

std::size_t PostBudget::Tracked() {
  std::lock_guard<std::mutex> lock(mutex_);
  return buckets_.size();
}

}  // namespace korvane_server
