// Benchmarks of korvane-server that print figures (not tests):
//   server_bench load --server PATH --db DB [--count N] [--clients N]
//     N submissions from concurrent clients: throughput, median and 99th
//     percentile latency, every acknowledged submission checked in the store;
//     then a second load during which the server is killed with SIGKILL, a
//     restart, and a check that every acknowledged submission is there once
//     and the database passes its integrity check.
//   server_bench page --server PATH --db DB [--sizes 1000,10000,100000]
//     the comparison page's time as the store grows.
//   server_bench rate --server PATH --db DB [--count N] [--clients N]
//                     [--per-request 0|1] [--slow N]
//     N submissions from concurrent clients, on kept-alive connections or a
//     new connection per request, while N slow clients (a header line every
//     second, reconnecting when the server closes them) are held open:
//     submissions per second, median, 99th percentile and slowest, errors.
//   server_bench browse --server PATH --db DB [--size 1000000] [--requests 200] [--clients 64]
//     the front page, a result's page, a CPU's page, a search and a
//     comparison on a store of that size (a store of fewer is filled up to
//     it first), on one connection and then on N at once: median, 99th
//     percentile, slowest, requests a second and the server's CPU time per
//     request.
//   server_bench like --server PATH --db DB [--size 150000]
//     the browsing store of that size and the server with its own defaults
//     (post budget, repeat window, smallest ranked group): a partial Go with
//     absurd memory and disk figures, a CPU of four results and five without
//     a CPU name posted, then the rankings checked; 40 valid pages from one
//     address and one from another. Prints each check; fails when one does.
// DB is a SQLite path or a postgresql:// connection string; the server's own
// program is started and stopped here. Every benchmark but `like` runs the
// server without its post budget (--post-rate 0).
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_parts.h"
#include "intake/checksum.h"
#include "scale_bench.h"
#include "store/score.h"
#include "page_fields.h"
#include "store/store.h"
#include "intake/submission.h"

using namespace korvane_server;
using namespace korvane_bench;
using Clock = std::chrono::steady_clock;

namespace {

// Every stored result's marker, counted.
std::map<std::string, int> StoredMarkers(Store& store) {
  // Lists read up to the watermark: on PostgreSQL the results the killed
  // server committed but did not fold are folded by this store first.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (store.Health().uncounted > 0) {
    if (Clock::now() > deadline) Die("results stayed uncounted for 60 s");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::map<std::string, int> markers;
  int64_t after = 0;
  for (;;) {
    const auto page = store.List(after, 500);
    if (page.empty()) break;
    for (const auto& r : page) ++markers[r.submission.facts.timestamp];
    after = page.back().id;
  }
  return markers;
}

// Slow clients held open beside a load: each sends a request's first line and
// then one header line a second and never ends it; one the server closes
// (its header deadline) is opened again. From 127.0.0.2 .. 127.0.0.5, so the
// per-address cap is not what keeps them out.
class SlowClients {
 public:
  SlowClients(int port, int count) : port_(port) {
    for (int i = 0; i < count; ++i) fds_.push_back(Open(i));
    thread_ = std::thread([this] {
      for (int line = 0; !stop_; ++line) {
        for (std::size_t i = 0; i < fds_.size(); ++i) {
          const std::string header = "X-Slow-" + std::to_string(line) + ": 1\r\n";
          pollfd p{fds_[i], POLLIN, 0};
          const bool closed = fds_[i] < 0 || poll(&p, 1, 0) > 0 ||
                              send(fds_[i], header.data(), header.size(), MSG_NOSIGNAL) <= 0;
          if (closed) {
            if (fds_[i] >= 0) close(fds_[i]);
            fds_[i] = Open(static_cast<int>(i));
            ++reopened_;
          }
        }
        for (int t = 0; t < 100 && !stop_; ++t) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
    });
  }
  ~SlowClients() {
    stop_ = true;
    thread_.join();
    for (const int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }
  int Reopened() const { return reopened_; }

 private:
  int Open(int i) const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{}, remote{};
    local.sin_family = remote.sin_family = AF_INET;
    const std::string from = "127.0.0." + std::to_string(2 + i % 4);
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    remote.sin_port = htons(static_cast<uint16_t>(port_));
    const std::string start = "POST /Offline.asp HTTP/1.1\r\nHost: slow\r\n";
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 ||
        send(fd, start.data(), start.size(), MSG_NOSIGNAL) <= 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  int port_;
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::atomic<int> reopened_{0};
  std::thread thread_;
};

int RunRate(const std::string& program, const std::string& db, int count, int clients,
            bool perRequest, int slow, const std::string& golden) {
  const auto page = Golden(golden);
  ServerProcess server;
  server.Start(program, db);
  // Figures of their own each run: the runs go on one growing store, and a
  // page with another run's facts and figures is a repeat the server stores once.
  const auto now = Clock::now().time_since_epoch().count();
  const auto bodies =
      Bodies(page, "rate " + std::to_string(now), count, static_cast<unsigned>(now % 1000003));
  LoadResult load;
  int reopened = 0;
  {
    std::unique_ptr<SlowClients> slowClients;
    if (slow > 0) slowClients = std::make_unique<SlowClients>(server.port, slow);
    load = Load(server, bodies, clients, nullptr, perRequest);
    if (slowClients) reopened = slowClients->Reopened();
  }
  server.Stop(SIGTERM);
  const auto worst = load.latencyMs.empty()
                         ? 0.0
                         : *std::max_element(load.latencyMs.begin(), load.latencyMs.end());
  std::printf(
      "rate: %s, %d clients, %d slow connections held (%d reopened): %zu submissions in %.2f s, "
      "%.0f per second; latency median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms; "
      "%d errors\n",
      perRequest ? "a connection per request" : "kept-alive connections", clients, slow, reopened,
      load.acknowledged.size(), load.seconds,
      static_cast<double>(load.acknowledged.size()) / load.seconds, Percentile(load.latencyMs, 0.5),
      Percentile(load.latencyMs, 0.99), worst, load.failed);
  return load.failed == 0 ? 0 : 1;
}

int RunLoad(const std::string& program, const std::string& db, int count, int clients,
            const std::string& golden) {
  const auto page = Golden(golden);
  ServerProcess server;
  server.Start(program, db);
  const auto bodies = Bodies(page, "one", count, 1);
  const LoadResult load = Load(server, bodies, clients);
  std::printf(
      "load: %d submissions from %d clients in %.2f s: %.0f per second; latency median "
      "%.2f ms, 99th percentile %.2f ms; %zu acknowledged, %d failed\n",
      count, clients, load.seconds, static_cast<double>(load.acknowledged.size()) / load.seconds,
      Percentile(load.latencyMs, 0.5), Percentile(load.latencyMs, 0.99), load.acknowledged.size(),
      load.failed);
  int problems = load.failed;
  {
    auto store = OpenStore(db, 1);
    int missing = 0;
    for (const auto& [marker, id] : load.acknowledged) {
      const auto r = store->Get(id, true);
      if (!r || r->submission.facts.timestamp != marker ||
          r->submission.fields.size() != page.size()) {
        ++missing;
      }
    }
    std::printf("load: %d of %zu acknowledged submissions missing or not whole in the store\n",
                missing, load.acknowledged.size());
    problems += missing;
  }

  // The second load, killed in the middle.
  const auto second = Bodies(page, "two", count, 2);
  std::atomic<bool> stop{false};
  LoadResult killed;
  std::thread loader([&] { killed = Load(server, second, clients, &stop); });
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(load.seconds * 400)));
  server.Stop(SIGKILL);
  stop = true;
  loader.join();
  std::printf(
      "crash: server killed with SIGKILL after %zu acknowledged submissions of the second "
      "load (%d requests failed)\n",
      killed.acknowledged.size(), killed.failed);
  server.Start(program, db);
  const int status = server.Stop(SIGTERM);
  std::printf("crash: restarted and stopped with SIGTERM, exit status %d\n",
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);

  auto store = OpenStore(db, 1);
  const auto markers = StoredMarkers(*store);
  int lost = 0, twice = 0, unacknowledged = 0;
  for (const auto& [marker, id] : killed.acknowledged) {
    const auto it = markers.find(marker);
    if (it == markers.end()) ++lost;
  }
  for (const auto& [marker, n] : markers) {
    if (n > 1) ++twice;
    if (marker.rfind("bench two", 0) == 0 && killed.acknowledged.count(marker) == 0)
      ++unacknowledged;
  }
  const std::string integrity = store->CheckIntegrity();
  std::printf(
      "crash: %d acknowledged submissions lost, %d stored twice, %d stored but not answered "
      "(committed as the server died); integrity check: %s\n",
      lost, twice, unacknowledged, integrity.empty() ? "ok" : integrity.c_str());
  problems += lost + twice + (integrity.empty() ? 0 : 1);
  return problems == 0 ? 0 : 1;
}

int RunPage(const std::string& program, const std::string& db, const std::vector<int>& sizes,
            const std::string& golden) {
  const auto page = Golden(golden);
  auto store = OpenStore(db, 1);
  std::mt19937 random(3);
  int64_t have = store->Count();
  std::vector<int64_t> ids;
  for (int size : sizes) {
    const auto fillStart = Clock::now();
    while (have < size) {
      std::vector<Submission> batch;
      for (int i = 0; i < 500 && have + static_cast<int64_t>(batch.size()) < size; ++i) {
        auto read = ReadSubmission(MachinePage(page, "page " + std::to_string(have + i), random),
                                   kDefaultChecksumMask);
        batch.push_back(std::get<Submission>(std::move(read)));
      }
      for (int64_t id : store->AddMany(batch, "2026-12-18T00:00:00Z")) ids.push_back(id);
      have += static_cast<int64_t>(batch.size());
    }
    const double fill = std::chrono::duration<double>(Clock::now() - fillStart).count();
    ServerProcess server;
    server.Start(program, db);
    httplib::Client client(server.host, server.port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::vector<double> ms;
    std::uniform_int_distribution<std::size_t> pick(0, ids.size() - 1);
    for (int i = 0; i < 45; ++i) {
      const std::string path = "/results/" + std::to_string(ids[pick(random)]);
      const auto t0 = Clock::now();
      const auto res = client.Get(path.c_str());
      const double t = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (!res || res->status != 200) Die("page " + path + " failed");
      if (i >= 5) ms.push_back(t);  // the first few warm the caches
    }
    server.Stop(SIGTERM);
    std::printf(
        "page: %7lld stored results: comparison page median %.2f ms, 90th percentile %.2f ms "
        "(store filled in %.1f s)\n",
        static_cast<long long>(have), Percentile(ms, 0.5), Percentile(ms, 0.9), fill);
  }
  return 0;
}

// Server CPU seconds so far (user and system, all its threads).
double ProcessCpuSeconds(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) Die(std::string("cannot read ") + path);
  char text[2048] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = 0;
  // The fields after the command's closing bracket: state is the 3rd,
  // utime and stime the 14th and 15th.
  const char* at = std::strrchr(text, ')');
  if (!at) Die(std::string("cannot parse ") + path);
  unsigned long long utime = 0, stime = 0;
  if (std::sscanf(at + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                  &stime) != 2) {
    Die(std::string("cannot parse ") + path);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct GetTimes {
  std::vector<double> ms;
  double cpuMsEach = 0;  // server CPU per request
  double perSecond = 0;
};

// `perClient` GETs on each of `clients` kept-alive connections at once, of
// paths from `next` (each connection its own random sequence), after two
// each to warm up: latencies, and the server's CPU time per request.
GetTimes TimeGets(ServerProcess& server, int clients, int perClient,
                  const std::function<std::string(std::mt19937&)>& next, unsigned seed) {
  struct Connection {
    std::unique_ptr<httplib::Client> client;
    std::mt19937 random;
    std::vector<double> ms;
  };
  std::vector<Connection> connections(static_cast<std::size_t>(clients));
  std::atomic<bool> failed{false};
  std::string failure;
  std::mutex failureMutex;
  const auto get = [&](Connection& c, bool timed) {
    const std::string path = next(c.random);
    const auto t0 = Clock::now();
    const auto res = c.client->Get(path.c_str());
    const double t = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!res || res->status != 200) {
      std::lock_guard<std::mutex> lock(failureMutex);
      failed = true;
      failure = "GET " + path + " failed";
    }
    if (timed) c.ms.push_back(t);
  };
  for (int i = 0; i < clients; ++i) {
    Connection& c = connections[static_cast<std::size_t>(i)];
    c.client = std::make_unique<httplib::Client>(server.host, server.port);
    c.client->set_keep_alive(true);
    c.client->set_tcp_nodelay(true);
    c.client->set_read_timeout(120, 0);
    c.random.seed(seed + static_cast<unsigned>(i));
    for (int w = 0; w < 2; ++w) get(c, false);
  }
  const double cpu0 = ProcessCpuSeconds(server.pid);
  const auto t0 = Clock::now();
  std::vector<std::thread> threads;
  for (Connection& c : connections) {
    threads.emplace_back([&] {
      for (int i = 0; i < perClient && !failed; ++i) get(c, true);
    });
  }
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const double cpu = ProcessCpuSeconds(server.pid) - cpu0;
  if (failed) {
    server.Stop(SIGTERM);  // not left running behind the benchmark
    Die(failure);
  }
  GetTimes times;
  for (const Connection& c : connections) times.ms.insert(times.ms.end(), c.ms.begin(), c.ms.end());
  times.cpuMsEach = cpu * 1000 / static_cast<double>(times.ms.size());
  times.perSecond = static_cast<double>(times.ms.size()) / seconds;
  return times;
}

// A result of one of 50 CPUs and 20 boards for the browsing benchmark: the
// golden page's fields (without the detail lists) and facts, figures drawn
// around the CPU's level; not a page whose checksum matches.
Submission BrowseMachine(const Submission& golden, const std::string& marker,
                         std::mt19937& random) {
  std::uniform_int_distribution<int> cpu(0, 49), board(0, 19), os(0, 3);
  std::normal_distribution<double> spread(1.0, 0.15);
  static const char* const kOs[] = {"Windows 95 4.0", "Windows 98 4.10", "Windows NT 4.0",
                                    "Windows 2000 5.0"};
  Submission s = golden;
  const int k = cpu(random);
  const int b = board(random);
  s.facts.cpuName = "Bench CPU " + std::to_string(k);
  s.facts.videoBoard = "Bench Board " + std::to_string(b);
  s.facts.os = kOs[os(random)];
  // A time stamp of its own, so no two are the same submission.
  for (FormField& f : s.fields) {
    if (f.name == "timestamp") f.value = marker;
  }
  s.digest = SubmissionDigest(s.fields);
  const double levels[kFigureCount] = {200.0 + 40 * k,
                                       100.0 + 20 * k,
                                       30.0 + k,
                                       12.0 + b,
                                       10.0 + b,
                                       800.0 + 30 * k,
                                       150,
                                       25,
                                       60.0 + 3 * k,
                                       50.0 + 3 * k,
                                       10.0 + k,
                                       150,
                                       90.0 + 2 * k,
                                       0};
  for (std::size_t i = 0; i < kFigureCount; ++i) {
    if (levels[i] > 0)
      s.figures[i] = std::max(0.1, std::round(levels[i] * spread(random) * 10) / 10);
  }
  return s;
}

// The browsing pages' times on a store of `size` results: the front page,
// a CPU's page, a search and a comparison, each with varying parameters.
// Fills the browsing store up to `size` results (50 CPU names, 20 boards, 4
// OSes, a day of receipts every 10,000) and answers how many it holds.
int64_t FillBrowseStore(const std::string& db, int size, const std::string& golden,
                        double& seconds) {
  // The golden page read once; a million pages read through ReadSubmission
  // would take most of the fill.
  auto read = ReadSubmission(Golden(golden), kDefaultChecksumMask);
  Submission template_ = std::get<Submission>(std::move(read));
  std::vector<FormField> kept;
  for (FormField& f : template_.fields) {
    if (f.name.find("Detail") == std::string::npos &&
        f.name.find("Description") == std::string::npos) {
      kept.push_back(std::move(f));
    }
  }
  template_.fields = std::move(kept);
  // Opening an older store brings its schema up to date first: timed apart.
  const auto openStart = Clock::now();
  auto store = OpenStore(db, 1);
  std::printf("store: opened in %.1f s\n",
              std::chrono::duration<double>(Clock::now() - openStart).count());
  std::mt19937 random(5);
  int64_t have = store->Count();
  const auto fillStart = Clock::now();
  while (have < size) {
    std::vector<Submission> batch;
    for (int i = 0; i < 1000 && have + static_cast<int64_t>(batch.size()) < size; ++i) {
      batch.push_back(BrowseMachine(template_, "browse " + std::to_string(have + i), random));
    }
    // A day of receipts every 10,000 results, from 2026-01-01 on.
    const int day = static_cast<int>(have / 10000);
    char received[32];
    std::snprintf(received, sizeof received, "2026-%02d-%02dT12:00:00Z", 1 + (day / 28) % 12,
                  1 + day % 28);
    store->AddMany(batch, received);
    have += static_cast<int64_t>(batch.size());
  }
  seconds = std::chrono::duration<double>(Clock::now() - fillStart).count();
  have = store->Count();
  if (have < size)
    Die("the store holds " + std::to_string(have) + " results, not " + std::to_string(size));
  return have;
}

int RunBrowse(const std::string& program, const std::string& db, int size, int requests,
              int clients, const std::string& golden) {
  double fill = 0;
  const int64_t have = FillBrowseStore(db, size, golden, fill);
  ServerProcess server;
  server.Start(program, db);
  // Each connection draws from its own generator; the distributions are made
  // per draw, so no state is shared between the connections' threads.
  const auto cpu = [](std::mt19937& r) { return std::uniform_int_distribution<int>(0, 49)(r); };
  const auto measure = [](std::mt19937& r) {
    return std::uniform_int_distribution<int>(0, kMeasureCount - 1)(r);
  };
  const auto coin = [](std::mt19937& r) { return std::uniform_int_distribution<int>(0, 1)(r); };
  const auto id = [have](std::mt19937& r) {
    return std::uniform_int_distribution<int64_t>(1, have)(r);
  };
  const auto cpuName = [&](std::mt19937& r) { return "Bench%20CPU%20" + std::to_string(cpu(r)); };
  const auto sortKey = [&](std::mt19937& r) { return std::string(MeasureKey(measure(r))); };
  struct Page {
    const char* name;
    std::function<std::string(std::mt19937&)> path;
  };
  const Page pages[] = {
      {"front page", [](std::mt19937&) { return std::string("/"); }},
      {"result page", [&](std::mt19937& r) { return "/results/" + std::to_string(id(r)); }},
      {"CPU page",
       [&](std::mt19937& r) { return "/cpu?name=" + cpuName(r) + "&sort=" + sortKey(r); }},
      {"search",
       [&](std::mt19937& r) {
         // A part of a CPU name (one name, or ten names: "CPU 1" is also 10 .. 19), a sort.
         return "/search?cpu=cpu%20" + std::to_string(cpu(r) % 10 + (coin(r) ? 40 : 0)) +
                (coin(r) ? "&os=98" : "") + "&sort=" + sortKey(r);
       }},
      {"comparison",
       [&](std::mt19937& r) {
         return "/compare?ids=" + std::to_string(id(r)) + "," + std::to_string(id(r)) + "," +
                std::to_string(id(r));
       }},
  };
  std::printf(
      "browse: %lld stored results (store filled in %.1f s); each page %d times on one "
      "connection, then %d times on each of %d connections at once\n",
      static_cast<long long>(have), fill, requests, std::max(10, requests / 4), clients);
  unsigned seed = 11;
  for (const Page& p : pages) {
    const GetTimes one = TimeGets(server, 1, requests, p.path, seed++);
    const GetTimes many = TimeGets(server, clients, std::max(10, requests / 4), p.path, seed++);
    for (const GetTimes* t : {&one, &many}) {
      std::printf(
          "browse: %-11s %2d connection%s median %7.2f ms, 99th percentile %7.2f ms, max %7.2f "
          "ms; %6.0f requests/s, server CPU %.2f ms a request\n",
          p.name, t == &one ? 1 : clients, t == &one ? ": " : "s:", Percentile(t->ms, 0.5),
          Percentile(t->ms, 0.99), *std::max_element(t->ms.begin(), t->ms.end()), t->perSecond,
          t->cpuMsEach);
    }
    std::printf("browse: %-11s CPU a request at %d connections %.2f times one connection's\n",
                p.name, clients, many.cpuMsEach / one.cpuMsEach);
  }
  server.Stop(SIGTERM);
  return 0;
}

// A post from `source`, a loopback address of its own (the server sees
// each as another client): its status and Retry-After.
struct PostAnswer {
  int status = 0;
  std::string retryAfter;
};
PostAnswer PostFrom(const std::string& source, int port, const std::vector<FormField>& fields) {
  const std::string body = EncodeForm(fields);
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{}, to{};
  from.sin_family = to.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  to.sin_port = htons(static_cast<uint16_t>(port));
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    Die("cannot connect from " + source);
  }
  const std::string request =
      "POST /Offline.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
      "application/x-www-form-urlencoded\r\nConnection: close\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  for (std::size_t sent = 0; sent < request.size();) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, 0);
    if (n <= 0) Die("post from " + source + " cut off");
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  PostAnswer a;
  if (answer.rfind("HTTP/1.1 ", 0) == 0) a.status = std::atoi(answer.c_str() + 9);
  const std::size_t retry = answer.find("\r\nRetry-After: ");
  if (retry != std::string::npos) {
    a.retryAfter = answer.substr(retry + 15, answer.find("\r\n", retry + 15) - retry - 15);
  }
  return a;
}

// The counts a ranking page shows: each top list row's last cell, each
// front page leader's "(N)".
std::vector<int64_t> RankedCounts(const std::string& page) {
  std::vector<int64_t> counts;
  for (const std::string mark : {"<td class=num>", "<span class=note>("}) {
    const std::string end = mark.back() == '(' ? ")</span></li>" : "</td></tr>";
    for (std::size_t at = 0; (at = page.find(end, at)) != std::string::npos; at += end.size()) {
      const std::size_t start = page.rfind(mark, at);
      if (start == std::string::npos) continue;
      std::string digits;
      for (char c : page.substr(start + mark.size(), at - start - mark.size())) {
        if (c >= '0' && c <= '9') digits += c;
      }
      if (!digits.empty() && digits.size() < 12) counts.push_back(std::stoll(digits));
    }
  }
  return counts;
}

// Rankings like with like on the browsing store with the server's own
// settings: a partial Go with absurd memory and disk figures on no overall
// ranking, no group under the minimum leading, and one address that posts
// 40 valid pages at once held to its budget while another still posts.
int RunLike(const std::string& program, const std::string& db, int size,
            const std::string& golden) {
  double fill = 0;
  const int64_t have = FillBrowseStore(db, size, golden, fill);
  ServerProcess server;
  server.Start(program, db, true);
  httplib::Client client(server.host, server.port);
  client.set_read_timeout(60, 0);
  int failed = 0;
  const auto check = [&](bool ok, const std::string& what) {
    std::printf("like: %s %s\n", ok ? "ok    " : "FAILED", what.c_str());
    if (!ok) ++failed;
  };
  const auto get = [&](const std::string& path) {
    const auto res = client.Get(path.c_str());
    return res && res->status == 200 ? res->body : std::string();
  };
  const std::vector<int> every = {1, 2, 3, 4, 5, 6, 7};
  std::printf("like: %lld stored results (store filled in %.1f s), the server with its defaults\n",
              static_cast<long long>(have), fill);
  // Four results of a CPU far faster than any, five without a CPU name, and
  // five partial Gos of one CPU: CPU, memory and disk only, memory and disk
  // absurdly fast. Each group from an address of its own.
  std::vector<int64_t> partial;
  int stored = 0;
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    if (i < 4) {
      stored +=
          PostFrom("127.0.0.4", server.port,
                   FirstGoOf(every, {{"IDCPU", "Bench Rare CPU"}, {"dhrys", "9000" + n + ".5"}}))
              .status == 303;
    }
    stored += PostFrom("127.0.0.5", server.port,
                       FirstGoOf(every, {{"IDCPU", ""}, {"dhrys", "8000" + n + ".5"}}))
                  .status == 303;
    const auto answer =
        client.Post("/Offline.asp",
                    EncodeForm(FirstGoOf({1, 2, 6, 7}, {{"IDCPU", "Bench Partial CPU"},
                                                        {"dhrys", "30" + n + ".5"},
                                                        {"MemAccessSpeed", "9E+07"},
                                                        {"cachedSpeed", "9E+07"},
                                                        {"uncachedSpeed", "9000000"}})),
                    "application/x-www-form-urlencoded");
    if (answer && answer->status == 303) {
      ++stored;
      partial.push_back(std::stoll(answer->get_header_value("Location").substr(9)));
    }
  }
  check(stored == 14, std::to_string(stored) + " of 14 small-group and partial results stored");
  const std::string partialJson =
      partial.empty() ? std::string() : get("/api/results/" + std::to_string(partial[0]));
  check(partialJson.find("\"score_full\":false") != std::string::npos,
        "the partial Go's JSON says score_full false");
  for (const std::string path : {"/top/cpu", "/top/cpu?measure=dhrys", "/top/board", "/"}) {
    const std::string page = get(path);
    const std::string leaders =
        path == "/" ? page.substr(0, page.find("<h3>Latest results</h3>")) : page;
    const auto counts = RankedCounts(leaders);
    const int64_t fewest = counts.empty() ? 0 : *std::min_element(counts.begin(), counts.end());
    check(!counts.empty() && fewest >= 5, path + ": " + std::to_string(counts.size()) +
                                              " ranked groups, the smallest of " +
                                              std::to_string(fewest) + " results");
    check(leaders.find("Bench Rare CPU") == std::string::npos &&
              leaders.find("(none)") == std::string::npos,
          path + ": neither the CPU of 4 results nor the empty name");
  }
  const std::string front = get("/");
  const std::size_t scoreRow = front.find("<tr><th scope=row>Korvane score");
  check(
      scoreRow != std::string::npos &&
          front.substr(scoreRow, front.find("</tr>", scoreRow) - scoreRow).find("Bench Partial") ==
              std::string::npos,
      "/: the partial Gos' CPU not among the score's leaders");
  check(get("/top/cpu").find("Bench Partial CPU") == std::string::npos,
        "/top/cpu: the partial Gos' CPU not ranked by score");
  check(get("/top/cpu?measure=MemAccessSpeed").find("Bench Partial CPU") != std::string::npos,
        "/top/cpu?measure=MemAccessSpeed: the partial Gos' CPU ranked by its memory figure");
  // Ranked by its sub-scores among the Gos that measured each area.
  // Memory's is its one figure scaled, the disk's stored of its own.
  for (const std::string area : {"memory", "disk"}) {
    const std::string top = get("/top/cpu?measure=score_" + area);
    const std::size_t rank = top.find("<tr><td class=num>1</td>");
    check(rank != std::string::npos &&
              top.substr(rank, top.find("</tr>", rank) - rank).find("Bench Partial CPU") !=
                  std::string::npos,
          "/top/cpu?measure=score_" + area + ": the partial Gos' CPU first by its " + area +
              " sub-score");
  }
  const std::string opengl = get("/top/cpu?measure=score_opengl");
  check(!opengl.empty() && opengl.find("Bench Partial CPU") == std::string::npos,
        "/top/cpu?measure=score_opengl: the partial Gos' CPU not ranked for an area it did not "
        "measure");
  const std::string sorted = get("/api/search?sort=score&limit=50");
  bool listed = false;
  for (const int64_t id : partial) {
    listed = listed || sorted.find("{\"id\":" + std::to_string(id) + ",") != std::string::npos;
  }
  check(!sorted.empty() && !listed, "/api/search?sort=score: no partial Go on the first page");

  // 40 distinct valid pages from one address as fast as they go, then one
  // from another.
  const auto goldenFields = Golden(golden);
  std::mt19937 random(17);
  std::vector<std::vector<FormField>> pages;
  for (int i = 0; i < 41; ++i)
    pages.push_back(MachinePage(goldenFields, "like " + std::to_string(i), random));
  int accepted = 0, refused = 0;
  std::string retryAfter;
  const auto start = Clock::now();
  for (int i = 0; i < 40; ++i) {
    const PostAnswer a = PostFrom("127.0.0.2", server.port, pages[static_cast<std::size_t>(i)]);
    accepted += a.status == 303;
    if (a.status == 429) {
      ++refused;
      retryAfter = a.retryAfter;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "like: 40 pages from 127.0.0.2 in %.2f s: %d stored (303), %d refused (429, "
      "Retry-After %s s)\n",
      seconds, accepted, refused, retryAfter.c_str());
  check(accepted >= 10 && refused > 0 && accepted + refused == 40 && !retryAfter.empty(),
        "one address held to its burst of 10 and its rate");
  const PostAnswer other = PostFrom("127.0.0.3", server.port, pages[40]);
  check(other.status == 303, "another address still posts: " + std::to_string(other.status));
  server.Stop(SIGTERM);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    Die("usage: server_bench load|page|rate|browse|like|scale --server PATH --db DB [options]");
  const std::string mode = argv[1];
  std::string program, db, golden = GoldenPage("page_default.html");
  int count = 10000, clients = 32, size = 1000000, requests = 200, slow = 0;
  bool perRequest = false;
  std::vector<int> sizes = {1000, 10000, 100000};
  ScaleSettings scale;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--server") {
      program = value;
    } else if (name == "--db") {
      db = value;
    } else if (name == "--count") {
      count = std::stoi(value);
    } else if (name == "--size") {
      size = std::stoi(value);
    } else if (name == "--requests") {
      requests = std::stoi(value);
    } else if (name == "--clients") {
      clients = std::stoi(value);
    } else if (name == "--per-request") {
      perRequest = value == "1";
    } else if (name == "--slow") {
      slow = std::stoi(value);
    } else if (name == "--parts") {
      for (std::size_t at = 0; at <= value.size();) {
        const std::size_t comma = std::min(value.find(',', at), value.size());
        scale.parts.push_back(value.substr(at, comma - at));
        at = comma + 1;
      }
    } else if (name == "--server-flag") {
      scale.serverFlags.push_back(value);
    } else if (name == "--seconds") {
      scale.seconds = std::stod(value);
    } else if (name == "--restart") {
      scale.restart = value;
    } else if (name == "--sizes") {
      sizes.clear();
      for (std::size_t at = 0; at <= value.size();) {
        const std::size_t comma = std::min(value.find(',', at), value.size());
        sizes.push_back(std::stoi(value.substr(at, comma - at)));
        at = comma + 1;
      }
    } else {
      Die("unknown option " + name);
    }
  }
  if (program.empty() || db.empty()) Die("--server and --db are needed");
  signal(SIGPIPE, SIG_IGN);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is measured
  if (mode == "load") return RunLoad(program, db, count, clients, golden);
  if (mode == "page") return RunPage(program, db, sizes, golden);
  if (mode == "rate") return RunRate(program, db, count, clients, perRequest, slow, golden);
  if (mode == "browse") return RunBrowse(program, db, size, requests, clients, golden);
  if (mode == "like") return RunLike(program, db, size, golden);
  if (mode == "scale") {
    scale.program = program;
    scale.db = db;
    scale.golden = golden;
    scale.count = count;
    scale.clients = clients;
    return RunScale(scale);
  }
  Die("unknown mode " + mode);
}
