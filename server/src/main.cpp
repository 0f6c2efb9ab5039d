// korvane-server: parses the flags, opens the store, serves until SIGTERM or
// SIGINT. The signals are taken by a thread of their own (sigwait), which
// stops the server; requests in flight finish and the store closes cleanly.
#include <httplib.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "app.h"
#include "options.h"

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

// A request's path as one word of a log line: the library hands it over
// decoded, so a "%0A" in it would otherwise start a forged line.
std::string LogWord(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= ' ' || b == 0x7F || b == '%') {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Connection strings may hold a password: the log names only the kind of store.
std::string StoreName(const std::string& db) {
  if (db.rfind("postgres", 0) == 0) return "PostgreSQL";
  return "SQLite " + db;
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

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // every thread made later inherits it
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<Store> store;
  try {
    store = OpenStore(o.db, o.threads);
  } catch (const std::exception& e) {
    std::cerr << "korvane-server: " << e.what() << "\n";
    return 1;
  }

  std::ofstream logFile;
  std::ostream* log = &std::cout;
  if (o.accessLog != "-") {
    logFile.open(o.accessLog, std::ios::app);
    if (!logFile) {
      std::cerr << "korvane-server: cannot open the access log " << o.accessLog << "\n";
      return 1;
    }
    log = &logFile;
  }
  std::mutex logMutex;

  httplib::Server server;
  const int threads = o.threads;
  server.new_task_queue = [threads] {
    return new httplib::ThreadPool(static_cast<size_t>(threads));
  };
  server.set_keep_alive_max_count(1000);
  // Answers go out whole at once: with Nagle's algorithm a reply written in
  // pieces waits for the client's delayed acknowledgement, 40 ms a request.
  server.set_tcp_nodelay(true);
  server.set_logger([&](const httplib::Request& req, const httplib::Response& res) {
    std::lock_guard<std::mutex> lock(logMutex);
    *log << UtcNow() << ' ' << req.remote_addr << ' ' << LogWord(req.method) << ' '
         << LogWord(req.path) << ' ' << res.status << ' ' << res.body.size() << std::endl;
  });
  InstallRoutes(server, *store, AppSettings{o.checksumMask, o.maxBodyBytes, UtcNow});

  int port = o.port;
  if (port == 0) {
    port = server.bind_to_any_port(o.host);
  } else if (!server.bind_to_port(o.host, port)) {
    port = -1;
  }
  if (port < 0) {
    std::cerr << "korvane-server: cannot listen on " << o.host << ":" << o.port << "\n";
    return 1;
  }
  const bool v6 = o.host.find(':') != std::string::npos;
  std::cout << "korvane-server: " << StoreName(o.db) << ", listening on http://"
            << (v6 ? "[" + o.host + "]" : o.host) << ":" << port << "/" << std::endl;

  std::atomic<bool> stopping{false};
  std::atomic<bool> listenOver{false};
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    stopping = true;
    // A signal right after the address was printed can come before listening
    // began, when stop() would do nothing: wait for the server to run first.
    while (!server.is_running() && !listenOver) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server.stop();
  });
  const bool served = server.listen_after_bind();
  listenOver = true;
  // listen may end by itself (an error): then the stopper is woken by a signal of our own.
  if (!stopping) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  store.reset();
  std::cout << "korvane-server: stopped" << std::endl;
  return served ? 0 : 1;
}
