// Health and metrics answers.
#include "web/metrics.h"

#include <cstdio>

#include "web/route_parts.h"

namespace korvane_server {
namespace {

// Counts requests in memory and writes them, with the store's health, as metrics text or as a JSON
// health answer. Count and Time reduce a path to a route label and update the maps under one
// mutex; Text reads both maps under the same mutex. Health is not kept here: each request to the
// two routes asks the store for it and passes the result on as an argument.
std::string NumberText(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

// A label's value: the names written here hold no quote or backslash, but
// the database names come from the store.
std::string LabelValue(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Backslash, double quote and line feed are the three characters a label value must escape.
    // JSON escapes them the same way, which is why HealthJson can use this for database names.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

std::string RouteLabel(const std::string& whole) {
  // The query is cut off first, so "/search?cpu=x" counts as "/search". Without a "?" find gives
  // npos and substr keeps the whole text.
  const std::string path = whole.substr(0, whole.find('?'));
  static const char* const kExact[] = {
      "/",      "/Offline.asp", "/api/results", "/search",  "/api/search", "/search.csv", "/cpu",
      "/board", "/top/cpu",     "/top/board",   "/compare", "/healthz",    "/metrics"};
  for (const char* route : kExact) {
    if (path == route) return route;
  }
  // The 9 is the length of "/results/", and 13 below that of "/api/results/": a further slash
  // after the prefix makes the path "other". The id itself is not checked, so "/results/abc" gets
  // the label of a result too.
  if (path.rfind("/results/", 0) == 0 && path.find('/', 9) == std::string::npos) {
    return "/results/:id";
  }
  if (path.rfind("/api/results/", 0) == 0 && path.find('/', 13) == std::string::npos) {
    return "/api/results/:id";
  }
  return "other";
}

void Metrics::Count(const std::string& path, int status) {
  // The label is worked out before the lock is taken, which keeps the locked part down to the map
  // update.
  const std::string route = RouteLabel(path);
  std::lock_guard<std::mutex> lock(mutex_);
  ++requests_[{route, status}];
}

void Metrics::Time(const std::string& path, double seconds) {
  const std::string route = RouteLabel(path);
  std::lock_guard<std::mutex> lock(mutex_);
  // The first request of a route creates its histogram here, with all counts at zero.
  Histogram& h = times_[route];
  for (std::size_t i = 0; i < kBuckets.size(); ++i) {
    // Only the first bucket that is large enough is raised: 0.003 s goes to the 0.005 one. A
    // request of 12 s fits none and is seen only in `count` and `sum`. Without the break it would
    // be counted again in each larger bucket, and Text would then add those up a second time.
    if (seconds <= kBuckets[i]) {
      ++h.below[i];
      break;
    }
  }
  ++h.count;
  h.sum += seconds;
}

std::string Metrics::Text(const StoreHealth& health) const {
  std::string out;
  {
    // One lock covers both maps, so they are printed from the same moment. It ends with this
    // block, as the rest reads only `health`.
    std::lock_guard<std::mutex> lock(mutex_);
    out +=
        "# HELP korvane_requests_total Requests by route and the status answered (0: none).\n"
        "# TYPE korvane_requests_total counter\n";
    for (const auto& [key, n] : requests_) {
      out += "korvane_requests_total{route=\"" + key.first + "\",status=\"" +
             std::to_string(key.second) + "\"} " + std::to_string(n) + "\n";
    }
    out +=
        "# HELP korvane_request_duration_seconds Time a handler took, from the request's whole "
        "arrival to its answer.\n"
        "# TYPE korvane_request_duration_seconds histogram\n";
    for (const auto& [route, h] : times_) {
      int64_t cumulative = 0;
      for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        // Prometheus expects each bucket to include the smaller ones. Stored counts of 2, 1, 0 are
        // printed as 2, 3, 3, and the "+Inf" line uses `count`, which also holds the requests
        // above the last bound.
        cumulative += h.below[i];
        out += "korvane_request_duration_seconds_bucket{route=\"" + route + "\",le=\"" +
               NumberText(kBuckets[i]) + "\"} " + std::to_string(cumulative) + "\n";
      }
      out += "korvane_request_duration_seconds_bucket{route=\"" + route + "\",le=\"+Inf\"} " +
             std::to_string(h.count) + "\n";
      out += "korvane_request_duration_seconds_sum{route=\"" + route + "\"} " + NumberText(h.sum) +
             "\n";
      out += "korvane_request_duration_seconds_count{route=\"" + route + "\"} " +
             std::to_string(h.count) + "\n";
    }
  }
  // One row per metric, with a function that picks its number out of a database's health. The
  // lambdas capture nothing, which is what lets them be plain function pointers. A new metric
  // needs only a new row.
  const struct {
    const char* name;
    const char* type;
    const char* help;
    double (*value)(const DatabaseHealth&);
  } gauges[] = {
      {"korvane_database_up", "gauge", "1 when the database answered just now.",
       [](const DatabaseHealth& d) { return d.up ? 1.0 : 0.0; }},
      {"korvane_replica_lag_seconds", "gauge",
       "How far a replica's replay is behind its primary (0 for the primary).",
       [](const DatabaseHealth& d) { return d.lagSeconds; }},
      {"korvane_db_connections_in_use", "gauge", "Connections taken by a request.",
       [](const DatabaseHealth& d) { return static_cast<double>(d.inUse); }},
      {"korvane_db_connections_open", "gauge", "Connections open.",
       [](const DatabaseHealth& d) { return static_cast<double>(d.open); }},
      {"korvane_db_connections_limit", "gauge",
       "The most connections held open (--db-connections).",
       [](const DatabaseHealth& d) { return static_cast<double>(d.limit); }},
      {"korvane_db_connection_waits_total", "counter",
       "Requests that found every connection taken and waited.",
       [](const DatabaseHealth& d) { return static_cast<double>(d.waits); }},
      {"korvane_db_connection_timeouts_total", "counter",
       "Requests that waited longer than --db-wait for a connection.",
       [](const DatabaseHealth& d) { return static_cast<double>(d.timeouts); }},
      {"korvane_db_reconnects_total", "counter",
       "Connections found broken, the idle ones closed with them.",
       [](const DatabaseHealth& d) { return static_cast<double>(d.reconnects); }},
      {"korvane_store_errors_total", "counter", "Store requests that failed.",
       [](const DatabaseHealth& d) { return static_cast<double>(d.errors); }},
  };
  // The outer loop runs over the metrics, not the databases, because the text format wants all
  // samples of a metric together below its HELP and TYPE lines.
  for (const auto& g : gauges) {
    out +=
        std::string("# HELP ") + g.name + " " + g.help + "\n# TYPE " + g.name + " " + g.type + "\n";
    for (const DatabaseHealth& d : health.databases) {
      out += std::string(g.name) + "{database=\"" + LabelValue(d.name) + "\"} " +
             NumberText(g.value(d)) + "\n";
    }
  }
  out +=
      "# HELP korvane_uncounted_results Results stored but not yet in the counts, lists and "
      "standings.\n# TYPE korvane_uncounted_results gauge\nkorvane_uncounted_results " +
      std::to_string(health.uncounted) + "\n";
  return out;
}

std::string HealthJson(const StoreHealth& health) {
  // The first entry alone decides the status, so the store must list the primary first. A replica
  // that is down shows in its own entry but leaves the status "ok"; an empty list counts as
  // "down".
  const bool up = !health.databases.empty() && health.databases[0].up;
  std::string out = std::string("{\"status\": \"") + (up ? "ok" : "down") + "\", \"databases\": [";
  for (std::size_t i = 0; i < health.databases.size(); ++i) {
    const DatabaseHealth& d = health.databases[i];
    out += std::string(i > 0 ? ", " : "") + "{\"name\": \"" + LabelValue(d.name) +
           "\", \"up\": " + (d.up ? "true" : "false") +
           ", \"lag_seconds\": " + NumberText(d.lagSeconds) +
           ", \"connections_in_use\": " + std::to_string(d.inUse) +
           ", \"connections_open\": " + std::to_string(d.open) + "}";
  }
  return out + "], \"uncounted\": " + std::to_string(health.uncounted) + "}\n";
}

// The handlers hold references to the store and the metrics, so both must outlive the router.
void InstallHealthRoutes(Router& router, Store& store, Metrics& metrics) {
  router.Get("/healthz", [&store](const Request&, Response& res) {
    const StoreHealth health = store.Health();
    // This is the same test as in HealthJson, on the same snapshot, so the status code and the
    // text cannot disagree. Change the two together.
    res.status = !health.databases.empty() && health.databases[0].up ? 200 : 503;
    res.set_header("Cache-Control", "no-store");
    res.set_content(HealthJson(health), kJson);
  });
  router.Get("/metrics", [&store, &metrics](const Request&, Response& res) {
    res.set_header("Cache-Control", "no-store");
    // Health() is finished before Text takes its lock, so a store that is slow to answer does not
    // hold up the counting of other requests.
    res.set_content(metrics.Text(store.Health()), "text/plain; version=0.0.4; charset=utf-8");
  });
}

}  // namespace korvane_server
