// server_bench scale: what several instances on one store do to each other.
//   lists   GET /api/results?limit=50 from --clients clients an instance, one
//           instance and two at once, taking turns (A B A B): requests a second
//   beside  posts alone, and beside list readers on a second instance (A B A B)
//   bins    posts whose figures fall in the same bins (one machine, the same
//           figures) and posts that vary (A B A B)
//   two     posts through two instances at once: rate, median, 99th percentile
//   budget  four instances, each with --clients clients, half posting and half
//           reading: every answer that is not a success, by status
//   lag     how long after a post's answer it is listed: 20 posts one at a
//           time, alone and while --clients post through another instance
//   crash   PostgreSQL restarted in crash mode under an instance whose
//           connections were all open; 2 s after it is ready, 100 reads
#include "scale_bench.h"

#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "bench_parts.h"
#include "store/store.h"

namespace korvane_bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Reads {
  std::vector<int64_t> answered;  // a count per server
  std::map<int, int> failed;      // by status, 0: no answer
  double seconds = 0;
  int64_t Total() const {
    int64_t n = 0;
    for (int64_t a : answered) n += a;
    return n;
  }
  int Failures() const {
    int n = 0;
    for (const auto& [status, count] : failed) n += count;
    return n;
  }
};

std::string Statuses(const std::map<int, int>& failed) {
  std::string text;
  for (const auto& [status, count] : failed) {
    text += (text.empty() ? "" : ", ") + std::to_string(count) + " x " +
            (status == 0 ? std::string("no answer") : std::to_string(status));
  }
  return text.empty() ? "none" : text;
}

// GETs of `path()` from `clients` threads on each server until `stop` is set
// or `seconds` have passed (0: only `stop`).
Reads ReadLoad(const std::vector<ServerProcess*>& servers, int clients,
               const std::function<std::string()>& path, double seconds,
               const std::atomic<bool>* stop = nullptr) {
  Reads reads;
  reads.answered.assign(servers.size(), 0);
  std::mutex mutex;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  std::vector<std::thread> threads;
  for (std::size_t s = 0; s < servers.size(); ++s) {
    for (int t = 0; t < clients; ++t) {
      threads.emplace_back([&, s] {
        httplib::Client client(servers[s]->host, servers[s]->port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        client.set_read_timeout(60, 0);
        int64_t ok = 0;
        std::map<int, int> failed;
        while (!(stop && *stop) && (seconds <= 0 || Clock::now() < deadline)) {
          const auto res = client.Get(path().c_str());
          if (res && res->status == 200) {
            ++ok;
          } else {
            ++failed[res ? res->status : 0];
          }
        }
        std::lock_guard<std::mutex> lock(mutex);
        reads.answered[s] += ok;
        for (const auto& [status, n] : failed) reads.failed[status] += n;
      });
    }
  }
  for (auto& t : threads) t.join();
  reads.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return reads;
}

std::string ListPath() { return "/api/results?limit=50"; }

class Instances {
 public:
  Instances(const ScaleSettings& s, int n) {
    for (int i = 0; i < n; ++i) {
      auto p = std::make_unique<ServerProcess>();
      // Thousands of posts from one address, of one machine in the bins
      // runs: without the post budget and the repeat window.
      std::vector<std::string> flags = {"--post-rate", "0", "--repeat-window", "0"};
      flags.insert(flags.end(), s.serverFlags.begin(), s.serverFlags.end());
      p->Start(s.program, s.db, flags, true);
      servers_.push_back(std::move(p));
    }
  }
  ~Instances() {
    for (auto& p : servers_) p->Stop(SIGTERM);
  }
  std::vector<ServerProcess*> All() const {
    std::vector<ServerProcess*> all;
    for (const auto& p : servers_) all.push_back(p.get());
    return all;
  }
  std::vector<const ServerProcess*> Posting() const {
    std::vector<const ServerProcess*> all;
    for (const auto& p : servers_) all.push_back(p.get());
    return all;
  }
  ServerProcess& operator[](std::size_t i) { return *servers_[i]; }

 private:
  std::vector<std::unique_ptr<ServerProcess>> servers_;
};

void Fill(const ScaleSettings& s, const std::vector<FormField>& golden) {
  Instances one(s, 1);
  const auto bodies = Bodies(golden, "scale fill", 2000, 11);
  const LoadResult r = Load(one[0], bodies, s.clients);
  std::printf("scale: %zu results posted to start with (%d failed)\n", r.acknowledged.size(),
              r.failed);
}

double PostRun(const ScaleSettings& s, const std::vector<const ServerProcess*>& servers,
               const std::vector<std::pair<std::string, std::string>>& bodies, const char* what,
               int clients) {
  const std::string before = LoadAverage();
  const LoadResult r = Load(servers, bodies, clients);
  std::printf(
      "scale: %-34s %6.0f posts/s, median %6.2f ms, 99th pct %7.2f ms, %d failed (%s .. %s)\n",
      what, r.Rate(), Percentile(r.latencyMs, 0.5), Percentile(r.latencyMs, 0.99), r.failed,
      before.c_str(), LoadAverage().c_str());
  (void)s;
  return r.Rate();
}

void Lists(const ScaleSettings& s) {
  double one = 0, two = 0;
  for (int round = 0; round < 2; ++round) {
    {
      Instances a(s, 1);
      const std::string before = LoadAverage();
      const Reads r = ReadLoad(a.All(), s.clients, ListPath, s.seconds);
      one += static_cast<double>(r.Total()) / r.seconds;
      std::printf("scale: lists, one instance:  %7.0f req/s, failed: %s (%s .. %s)\n",
                  static_cast<double>(r.Total()) / r.seconds, Statuses(r.failed).c_str(),
                  before.c_str(), LoadAverage().c_str());
    }
    {
      Instances b(s, 2);
      const std::string before = LoadAverage();
      const Reads r = ReadLoad(b.All(), s.clients, ListPath, s.seconds);
      two += static_cast<double>(r.Total()) / r.seconds;
      std::printf("scale: lists, two instances: %7.0f req/s (%.0f + %.0f), failed: %s (%s .. %s)\n",
                  static_cast<double>(r.Total()) / r.seconds,
                  static_cast<double>(r.answered[0]) / r.seconds,
                  static_cast<double>(r.answered[1]) / r.seconds, Statuses(r.failed).c_str(),
                  before.c_str(), LoadAverage().c_str());
    }
  }
  std::printf("scale: lists, two instances / one: %.2f\n", two / one);
}

void Beside(const ScaleSettings& s, const std::vector<FormField>& golden) {
  double alone = 0, beside = 0;
  Instances pair(s, 2);
  for (int round = 0; round < 2; ++round) {
    alone += PostRun(s, {&pair[0]},
                     Bodies(golden, "alone " + std::to_string(round), s.count, 20 + round),
                     "posts alone:", s.clients);
    std::atomic<bool> stop{false};
    Reads reads;
    std::thread readers([&] { reads = ReadLoad({&pair[1]}, s.clients / 4, ListPath, 0, &stop); });
    beside += PostRun(s, {&pair[0]},
                      Bodies(golden, "beside " + std::to_string(round), s.count, 30 + round),
                      "posts beside list readers:", s.clients);
    stop = true;
    readers.join();
    std::printf("scale:   (the %d list readers on the other instance: %.0f req/s, failed: %s)\n",
                s.clients / 4, static_cast<double>(reads.Total()) / reads.seconds,
                Statuses(reads.failed).c_str());
  }
  std::printf("scale: posts beside list readers / alone: %.2f\n", beside / alone);
}

void Bins(const ScaleSettings& s, const std::vector<FormField>& golden) {
  double same = 0, varied = 0;
  Instances one(s, 1);
  for (int round = 0; round < 2; ++round) {
    same += PostRun(s, {&one[0]},
                    Bodies(golden, "same " + std::to_string(round), s.count, 40 + round, false),
                    "posts sharing bins:", s.clients);
    varied += PostRun(s, {&one[0]},
                      Bodies(golden, "varied " + std::to_string(round), s.count, 50 + round),
                      "posts that vary:", s.clients);
  }
  std::printf("scale: posts sharing bins / varied: %.2f\n", same / varied);
}

void Two(const ScaleSettings& s, const std::vector<FormField>& golden) {
  Instances two(s, 2);
  for (int round = 0; round < 2; ++round) {
    PostRun(s, two.Posting(), Bodies(golden, "two " + std::to_string(round), s.count * 2, 60),
            "posts through two instances:", s.clients);
  }
}

void Budget(const ScaleSettings& s, const std::vector<FormField>& golden) {
  Instances four(s, 4);
  std::atomic<bool> stop{false};
  Reads reads;
  // Each instance as busy as in the runs above: half its clients posting,
  // half reading lists.
  std::thread readers([&] { reads = ReadLoad(four.All(), s.clients / 2, ListPath, 0, &stop); });
  const std::string before = LoadAverage();
  const LoadResult posts =
      Load(four.Posting(), Bodies(golden, "budget", s.count, 70), s.clients * 2);
  stop = true;
  readers.join();
  std::printf(
      "scale: four instances (flags:%s): %zu posts (%.0f/s) failed: %s; %lld list reads "
      "(%.0f/s) failed: %s (%s .. %s)\n",
      [&] {
        std::string f;
        for (const auto& a : s.serverFlags) f += " " + a;
        return f.empty() ? std::string(" none") : f;
      }()
          .c_str(),
      posts.acknowledged.size(), posts.Rate(), Statuses(posts.statuses).c_str(),
      static_cast<long long>(reads.Total()), static_cast<double>(reads.Total()) / reads.seconds,
      Statuses(reads.failed).c_str(), before.c_str(), LoadAverage().c_str());
}

// Milliseconds from each of `n` posts' answer until /api/results lists it.
std::vector<double> ListedAfter(ServerProcess& server, const std::vector<FormField>& golden,
                                const std::string& phase, int n) {
  httplib::Client client(server.host, server.port);
  client.set_keep_alive(true);
  client.set_read_timeout(60, 0);
  std::vector<double> ms;
  const auto bodies = Bodies(golden, phase, n, 80);
  for (const auto& [marker, body] : bodies) {
    const auto res = client.Post("/Offline.asp", body, "application/x-www-form-urlencoded");
    if (!res || res->status != 303) Die("a post for the lag failed");
    const auto answered = Clock::now();
    const int64_t id = std::stoll(res->get_header_value("Location").substr(9));
    const std::string path = "/api/results?limit=1&after=" + std::to_string(id - 1);
    const std::string listed = "\"id\":" + std::to_string(id) + ",";
    for (;;) {
      const auto page = client.Get(path.c_str());
      if (page && page->status == 200 && page->body.find(listed) != std::string::npos) break;
      if (Clock::now() - answered > std::chrono::seconds(60)) Die("a post was not listed in 60 s");
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - answered).count());
  }
  return ms;
}

void Lag(const ScaleSettings& s, const std::vector<FormField>& golden) {
  Instances pair(s, 2);
  const std::string before = LoadAverage();
  const auto quiet = ListedAfter(pair[0], golden, "lag alone", 20);
  std::printf(
      "scale: listed after its answer, posts one at a time: median %.1f ms, max %.1f ms (%s .. "
      "%s)\n",
      Percentile(quiet, 0.5), *std::max_element(quiet.begin(), quiet.end()), before.c_str(),
      LoadAverage().c_str());
  std::atomic<bool> stop{false};
  LoadResult load;
  std::thread posting(
      [&] { load = Load(pair[1], Bodies(golden, "lag load", s.count, 81), s.clients, &stop); });
  const std::string during = LoadAverage();
  const auto loaded = ListedAfter(pair[0], golden, "lag beside", 20);
  stop = true;
  posting.join();
  std::printf(
      "scale: listed after its answer, beside %d clients posting (%.0f/s): median %.1f ms, max "
      "%.1f ms (%s .. %s)\n",
      s.clients, load.Rate(), Percentile(loaded, 0.5),
      *std::max_element(loaded.begin(), loaded.end()), during.c_str(), LoadAverage().c_str());
}

void Crash(const ScaleSettings& s) {
  if (s.restart.empty()) {
    std::printf("scale: crash: no restart command given, left out\n");
    return;
  }
  Instances one(s, 1);
  // Every connection of the instance opened and left idle.
  ReadLoad(one.All(), s.clients, ListPath, 1);
  const std::string before = LoadAverage();
  if (std::system(s.restart.c_str()) != 0) Die("the restart command failed");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // 100 reads from 8 clients, each on a connection of its own.
  std::atomic<int> left{100};
  std::mutex mutex;
  std::map<int, int> failed;
  std::vector<std::thread> clients;
  for (int t = 0; t < 8; ++t) {
    clients.emplace_back([&] {
      httplib::Client client(one[0].host, one[0].port);
      client.set_read_timeout(60, 0);
      while (left-- > 0) {
        const auto res = client.Get(ListPath().c_str());
        if (!res || res->status != 200) {
          std::lock_guard<std::mutex> lock(mutex);
          ++failed[res ? res->status : 0];
        }
      }
    });
  }
  for (auto& t : clients) t.join();
  Reads r;
  r.failed = failed;
  std::printf(
      "scale: crash-mode restart of PostgreSQL, 2 s after it was ready: failed: %s (%s .. %s)\n",
      Statuses(r.failed).c_str(), before.c_str(), LoadAverage().c_str());
}

}  // namespace

int RunScale(const ScaleSettings& s) {
  const auto golden = Golden(s.golden);
  const auto wants = [&](const char* part) {
    return std::find(s.parts.begin(), s.parts.end(), part) != s.parts.end();
  };
  std::printf("scale: %s (%s)\n", s.db.rfind("postgres", 0) == 0 ? "PostgreSQL" : "SQLite",
              LoadAverage().c_str());
  if (wants("lists") || wants("beside") || wants("crash")) Fill(s, golden);
  if (wants("lists")) Lists(s);
  if (wants("beside")) Beside(s, golden);
  if (wants("bins")) Bins(s, golden);
  if (wants("two")) Two(s, golden);
  if (wants("budget")) Budget(s, golden);
  if (wants("lag")) Lag(s, golden);
  if (wants("crash")) Crash(s);
  return 0;
}

}  // namespace korvane_bench
