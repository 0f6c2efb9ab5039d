// The HTTP/1.1 layer: an event-driven server (Boost.Beast over Asio) in
// front of a Router. A connection costs a socket and a timer while it waits
// or sends slowly; only a whole request takes a worker thread, for as long as
// its handler runs. Every limit is enforced while reading.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "router.h"

namespace korvane_server {

struct HttpLimits {
  std::size_t maxLineBytes = 8 * 1024;   // request line, each header line
  std::size_t maxHeadBytes = 64 * 1024;  // request line and headers together
  std::size_t maxHeaderFields = 100;
  std::size_t maxBodyBytes = 1 << 20;  // by Content-Length before the body; chunks as they come
  std::chrono::milliseconds headerTimeout{10000};   // from a request's first byte to its blank line
  std::chrono::milliseconds requestTimeout{30000};  // from its first byte to its body's end; also
                                                    // the time an answer may take to be sent
  std::chrono::milliseconds idleTimeout{15000};     // a kept-alive connection between requests
  std::size_t maxConnections = 10000;
  std::size_t maxConnectionsPerAddress = 256;  // 0: no cap; trusted proxies have none
  int backlog = 1024;
  // Peers whose X-Forwarded-For names the client (the reverse proxy's address).
  std::vector<std::string> trustedProxies;
};

// One finished (answered or abandoned) request, for the access log.
struct AccessRecord {
  std::string peer;       // the connection's address
  std::string forwarded;  // the client a trusted proxy named; empty without one
  std::string method;     // as sent ("" when the request line never came whole)
  std::string path;       // decoded
  int status = 0;         // 0: no answer (the connection was closed)
  std::size_t bytes = 0;  // the answer's body
};

class HttpServer {
 public:
  using AccessLog = std::function<void(const AccessRecord&)>;
  // `workers` handlers run at once; `router` outlives the server.
  HttpServer(const Router& router, HttpLimits limits, int workers, AccessLog log = nullptr);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens on host:port (port 0: any free one); answers the port.
  // Throws std::runtime_error when it cannot.
  int Listen(const std::string& host, int port);
  // Serves until Stop; returns once every connection is closed.
  void Run();
  // From any thread, also before Run: no new connections, idle and
  // half-read ones closed, requests being handled answered, then Run returns.
  void Stop();
  // Connections open now (for tests).
  std::size_t OpenConnections() const;

  struct State;  // the listener, the connections and the workers, kept out of this header

 private:
  std::shared_ptr<State> state_;
};

}  // namespace korvane_server
