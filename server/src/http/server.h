// The HTTP/1.1 layer: an event-driven server (Boost.Beast over Asio) in
// front of a handler. A connection costs a socket and a timer while it waits
// or sends slowly; only a whole request takes a worker thread, for as long as
// its handler runs. Every limit is enforced while reading.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "http/access_log.h"
#include "http/limits.h"
#include "http/message.h"

namespace korvane_server {

class HttpServer {
 public:
  // Answers a whole request (its path and params already split) into the
  // response; runs on a worker. What it throws is answered 500.
  using Handler = std::function<void(Request&, Response&)>;
  // Fills in the page of a status the layer answers by itself (res.status
  // set, body empty): a limit, a malformed request, a busy server.
  using ErrorPage = std::function<void(const Request&, Response&)>;
  using AccessLog = std::function<void(const AccessRecord&)>;
  // `workers` handlers run at once.
  HttpServer(Handler handler, ErrorPage errorPage, HttpLimits limits, int workers,
             AccessLog log = nullptr);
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
