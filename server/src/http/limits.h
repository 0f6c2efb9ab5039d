// The limits a connection is held to while a request arrives and its answer
// is sent; each is a flag of the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace korvane_server {

struct HttpLimits {
  std::size_t maxLineBytes = std::size_t{8} << 10;   // request line, each header line
  std::size_t maxHeadBytes = std::size_t{64} << 10;  // request line and headers together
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

}  // namespace korvane_server
