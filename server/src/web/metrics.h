// What an operator watches: /healthz (can the store be reached, how far
// behind is each replica) and /metrics in the Prometheus text format
// (requests by route and status, their times, the store's errors and
// connections, replica lag).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "http/router.h"
#include "store/store.h"

namespace korvane_server {

// The route a path belongs to, as a metric's label: one of the fixed
// patterns ("/results/:id") or "other", so clients cannot make labels up.
std::string RouteLabel(const std::string& path);

class Metrics {
 public:
  // A request's final status (0: none was sent), from the access log.
  void Count(const std::string& path, int status);
  // The time its handler took, from its whole arrival to its answer.
  void Time(const std::string& path, double seconds);
  // The Prometheus text of the requests and of the store's health.
  std::string Text(const StoreHealth& health) const;

  static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                      0.1,   0.25,   0.5,   1,    2.5,   10};

 private:
  struct Histogram {
    std::array<int64_t, kBuckets.size()> below{};  // not cumulative; summed when printed
    int64_t count = 0;
    double sum = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, int64_t> requests_;
  std::map<std::string, Histogram> times_;
};

// {"status": "ok" | "down", "databases": [{"name", "up", "lag_seconds",
// "connections_in_use", "connections_open"}], "uncounted": N}
std::string HealthJson(const StoreHealth& health);

// GET /healthz: 200 while the primary answers (posts can be stored), else
// 503; GET /metrics.
void InstallHealthRoutes(Router& router, Store& store, Metrics& metrics);

}  // namespace korvane_server
