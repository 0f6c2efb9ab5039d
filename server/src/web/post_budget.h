// How many posts one client address may make: a token bucket per address,
// filled at a steady rate up to a burst. A post takes a token; an address
// with none left is told how long until it has one. Valid pages cost a
// sender nothing to make, so without this one machine could post without
// end and outvote every other in the rankings.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace korvane_server {

struct PostRate {
  double perMinute = 30;  // 0: no budget
  int burst = 10;
};

class PostBudget {
 public:
  using Clock = std::chrono::steady_clock;
  explicit PostBudget(PostRate rate) : rate_(rate) {}

  bool Enabled() const { return rate_.perMinute > 0; }
  // Takes a post from `address`'s budget at `now`: none when it had one,
  // else the whole seconds until it has (at least 1).
  std::optional<int> Take(const std::string& address, Clock::time_point now);

  // Addresses tracked (for tests: idle ones are forgotten).
  std::size_t Tracked();

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point at;
  };
  double Refill(Bucket& bucket, Clock::time_point now) const;
  void ForgetFull(Clock::time_point now);

  PostRate rate_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::size_t sweepAt_ = 1024;  // buckets held before the full ones are dropped
};

}  // namespace korvane_server
