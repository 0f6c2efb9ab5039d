// What the benchmarks share: the server as a child process, generated pages
// with valid checksums, a load of posts from concurrent clients, percentiles
// and the machine's load average.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "intake/form_body.h"

namespace korvane_bench {

using korvane_server::FormField;

[[noreturn]] void Die(const std::string& message);

// The server as a child process; its first line names the address. The
// benchmarks post thousands of pages from one address, so the server runs
// without its post budget (--post-rate 0) unless `defaults` asks for its own.
struct ServerProcess {
  pid_t pid = -1;
  std::string host;
  int port = 0;

  void Start(const std::string& program, const std::string& db, bool defaults = false) {
    Start(program, db,
          defaults ? std::vector<std::string>{"--post-rate", "30"}
                   : std::vector<std::string>{"--post-rate", "0"},
          false);
  }
  // With the flags `extra` (--db-connections, --read-db ...); `quiet` sends
  // the server's error output nowhere (a run that counts failures).
  void Start(const std::string& program, const std::string& db,
             const std::vector<std::string>& extra, bool quiet);
  int Stop(int signal);  // the exit status
};

std::vector<FormField> Golden(const std::string& page);

// A valid page of a machine with `marker` as its time stamp. Varied: one of
// 50 CPUs and 20 boards, figures drawn around the CPU's level, one of four
// OSes. Not varied: every page the same machine with the same figures, so
// every post adds to the same bins and names. Every mean keeps a non-zero
// first decimal so its integer part is exact.
std::vector<FormField> MachinePage(const std::vector<FormField>& golden, const std::string& marker,
                                   std::mt19937& random, bool varied = true);

// (marker, form body) of `count` pages.
std::vector<std::pair<std::string, std::string>> Bodies(const std::vector<FormField>& golden,
                                                        const std::string& phase, int count,
                                                        unsigned seed, bool varied = true);

double Percentile(std::vector<double> v, double p);

struct LoadResult {
  std::map<std::string, int64_t> acknowledged;  // marker -> id
  std::vector<double> latencyMs;
  double seconds = 0;
  int failed = 0;
  std::map<int, int> statuses;  // of the failed ones; 0: no answer
  double Rate() const { return static_cast<double>(acknowledged.size()) / seconds; }
};

// Posts `bodies` from `clients` threads, spread over the servers in turn;
// stops early when `stop` is set.
LoadResult Load(const std::vector<const ServerProcess*>& servers,
                const std::vector<std::pair<std::string, std::string>>& bodies, int clients,
                const std::atomic<bool>* stop = nullptr, bool perRequest = false);
inline LoadResult Load(const ServerProcess& server,
                       const std::vector<std::pair<std::string, std::string>>& bodies, int clients,
                       const std::atomic<bool>* stop = nullptr, bool perRequest = false) {
  return Load(std::vector<const ServerProcess*>{&server}, bodies, clients, stop, perRequest);
}

// "load 1.23 2.34 3.45", the machine's load averages now.
std::string LoadAverage();

}  // namespace korvane_bench
