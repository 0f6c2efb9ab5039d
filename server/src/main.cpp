// korvane-server: parses the flags, opens the store, serves until SIGTERM or
// SIGINT. The signals are taken by a thread of their own (sigwait), which
// stops the server; requests in flight finish and the store closes cleanly.
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "http/access_log.h"
#include "http/router.h"
#include "http/server.h"
#include "options.h"
#include "store/store.h"
#include "web/metrics.h"
#include "web/routes.h"

using namespace korvane_server;

namespace {

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string p(path, static_cast<std::size_t>(n));
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

// Connection strings may hold a password: the log names only the kind of store.
std::string StoreName(const std::string& db) {
  if (db.rfind("postgres", 0) == 0) return "PostgreSQL";
  return "SQLite " + db;
}

// Each open connection is a descriptor: allow as many as the hard limit does.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Where the access log goes: standard output for "-", else `file` opened
// to append to; null (and said why) when it cannot be opened.
std::ostream* AccessLogStream(const std::string& path, std::ofstream& file) {
  if (path == "-") return &std::cout;
  file.open(path, std::ios::app);
  if (!file) {
    std::cerr << "korvane-server: cannot open the access log " << path << "\n";
    return nullptr;
  }
  return &file;
}

// SIGTERM and SIGINT blocked in every thread (those made later inherit it),
// for the stopper to wait for; SIGPIPE ignored.
sigset_t BlockStopSignals() {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return stopSignals;
}

AppSettings SettingsOf(const Options& o, int port) {
  AppSettings settings{o.checksumMask, o.http.maxBodyBytes, UtcNow};
  settings.postRate = PostRate{static_cast<double>(o.postRate), o.postBurst};
  settings.repeatWindowSeconds = o.repeatWindowSeconds;
  settings.minGroup = o.minGroup;
  settings.publicUrl = o.publicUrl.empty() ? PublicUrlOf(o.host, port) : o.publicUrl;
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.help) {
    std::cout << UsageText();
    return 0;
  }
  if (!parsed.error.empty()) {
    std::cerr << "korvane-server: " << parsed.error << "\n\n" << UsageText();
    return 2;
  }
  Options o = parsed.options;
  if (o.db.empty()) o.db = ProgramFolder() + "/korvane-results.db";

  const sigset_t stopSignals = BlockStopSignals();

  std::unique_ptr<Store> store;
  try {
    store = OpenStore(o.db, o.store);
  } catch (const std::exception& e) {
    std::cerr << "korvane-server: " << e.what() << "\n";
    return 1;
  }

  std::ofstream logFile;
  std::ostream* log = AccessLogStream(o.accessLog, logFile);
  if (log == nullptr) return 1;
  std::mutex logMutex;

  Router router;
  Metrics metrics;
  RaiseDescriptorLimit();
  HttpServer server(
      [&router, &metrics](Request& req, Response& res) {
        const auto start = std::chrono::steady_clock::now();
        router.Dispatch(req, res);
        metrics.Time(
            req.path,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      },
      [&router](const Request& req, Response& res) { router.ErrorPage(req, res); }, o.http,
      o.threads,
      [&](const AccessRecord& record) {
        metrics.Count(record.path, record.status);
        const std::string line = AccessLogLine(UtcNow(), record);
        std::lock_guard<std::mutex> lock(logMutex);
        *log << line << std::endl;
      });
  int port = 0;
  try {
    port = server.Listen(o.host, o.port);
  } catch (const std::exception& e) {
    std::cerr << "korvane-server: cannot listen on " << o.host << ":" << o.port << ": " << e.what()
              << "\n";
    return 1;
  }
  // The routes are in place before Run serves a request; the links they
  // make need the port, which is known only now.
  InstallRoutes(router, *store, SettingsOf(o, port));
  InstallHealthRoutes(router, *store, metrics);
  const bool v6 = o.host.find(':') != std::string::npos;
  std::cout << "korvane-server: " << StoreName(o.db) << ", listening on http://"
            << (v6 ? "[" + o.host + "]" : o.host) << ":" << port << "/" << std::endl;

  // Run ends only after Stop, which only a signal calls.
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
  });
  server.Run();
  stopper.join();
  store.reset();
  std::cout << "korvane-server: stopped" << std::endl;
  return 0;
}
