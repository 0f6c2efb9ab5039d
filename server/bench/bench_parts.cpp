#include "bench_parts.h"

#include <httplib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "page_fields.h"

namespace korvane_bench {

using Clock = std::chrono::steady_clock;
using namespace korvane_server;

void Die(const std::string& message) {
  std::fprintf(stderr, "server_bench: %s\n", message.c_str());
  std::exit(1);
}

void ServerProcess::Start(const std::string& program, const std::string& db,
                          const std::vector<std::string>& extra, bool quiet) {
  std::vector<std::string> args = {program,        "--listen",  "127.0.0.1:0", "--db", db,
                                   "--access-log", "/dev/null", "--threads",   "32"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) Die("pipe");
  pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    if (quiet) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      close(null);
    }
    close(out[0]);
    close(out[1]);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);  // later lines (the stop message) go nowhere
  const std::size_t at = line.find("http://127.0.0.1:");
  if (at == std::string::npos) Die("server did not start: " + line);
  host = "127.0.0.1";
  port = std::atoi(line.c_str() + at + std::strlen("http://127.0.0.1:"));
}

int ServerProcess::Stop(int signal) {
  kill(pid, signal);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
  return status;
}

std::vector<FormField> Golden(const std::string& page) { return ReadPageFields(page); }

std::vector<FormField> MachinePage(const std::vector<FormField>& golden, const std::string& marker,
                                   std::mt19937& random, bool varied) {
  std::uniform_int_distribution<int> cpu(0, 49), board(0, 19), tenth(1, 9);
  std::normal_distribution<double> spread(1.0, 0.15);
  auto fields = golden;
  const int k = varied ? cpu(random) : 7;
  const auto figure = [&](double level) {
    if (!varied) return std::to_string(static_cast<long long>(level)) + ".5";
    const double v = std::max(1.0, std::floor(level * spread(random)));
    return std::to_string(static_cast<long long>(v)) + "." + std::to_string(tenth(random));
  };
  const auto boardNumber = [&] { return varied ? board(random) : 3; };
  SetField(fields, "timestamp", marker);
  SetField(fields, "IDCPU", "Bench CPU " + std::to_string(k));
  SetField(fields, "VideoBoard", "Bench Board " + std::to_string(boardNumber()));
  SetField(fields, "dhrys", figure(200 + 40 * k));
  SetField(fields, "whets", figure(100 + 20 * k));
  SetField(fields, "vidMPS", figure(30 + k));
  SetField(fields, "MemAccessSpeed", figure(800 + 30 * k));
  SetField(fields, "cachedSpeed", figure(150));
  SetField(fields, "uncachedSpeed", figure(25));
  SetField(fields, "icpu", figure(60 + 3 * k));
  SetField(fields, "ifpu", figure(50 + 3 * k));
  SetField(fields, "immx", figure(10 + k));
  SetField(fields, "GLMPS", figure(10 + boardNumber()));
  SetField(fields, "DDMPS", figure(12 + boardNumber()));
  SetField(fields, "ADDNullScore", figure(150));
  SetField(fields, "ADDPrimaryScore", figure(90 + 2 * k));
  static const char* const kOs[] = {"Windows 95 4.0", "Windows 98 4.10", "Windows NT 4.0",
                                    "Windows 2000 5.0"};
  SetField(fields, "OSVER", kOs[varied ? tenth(random) % 4 : 1]);
  if (!Sign(fields)) Die("generated page has no exact checksum");
  return fields;
}

std::vector<std::pair<std::string, std::string>> Bodies(const std::vector<FormField>& golden,
                                                        const std::string& phase, int count,
                                                        unsigned seed, bool varied) {
  std::mt19937 random(seed);
  std::vector<std::pair<std::string, std::string>> bodies;
  for (int i = 0; i < count; ++i) {
    const std::string marker = "bench " + phase + " " + std::to_string(i);
    bodies.emplace_back(marker, EncodeForm(MachinePage(golden, marker, random, varied)));
  }
  return bodies;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(index, v.size() - 1)];
}

LoadResult Load(const std::vector<const ServerProcess*>& servers,
                const std::vector<std::pair<std::string, std::string>>& bodies, int clients,
                const std::atomic<bool>* stop, bool perRequest) {
  LoadResult result;
  std::mutex mutex;
  std::atomic<std::size_t> next{0};
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < clients; ++t) {
    const ServerProcess& server = *servers[static_cast<std::size_t>(t) % servers.size()];
    threads.emplace_back([&] {
      httplib::Client client(server.host, server.port);
      client.set_keep_alive(!perRequest);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(60, 0);
      for (;;) {
        if (stop && *stop) return;
        const std::size_t i = next++;
        if (i >= bodies.size()) return;
        const auto t0 = Clock::now();
        const auto res =
            client.Post("/Offline.asp", bodies[i].second, "application/x-www-form-urlencoded");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        std::lock_guard<std::mutex> lock(mutex);
        if (res && res->status == 303) {
          const std::string link = res->get_header_value("Location");
          result.acknowledged[bodies[i].first] = std::stoll(link.substr(std::strlen("/results/")));
          result.latencyMs.push_back(ms);
        } else {
          ++result.failed;
          ++result.statuses[res ? res->status : 0];
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return "load " + a + " " + b + " " + c;
}

}  // namespace korvane_bench
