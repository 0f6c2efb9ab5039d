// The server's routes on an httplib server, over one store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "store.h"

namespace httplib {
class Server;
}

namespace korvane_server {

struct AppSettings {
  uint32_t checksumMask;
  std::size_t maxBodyBytes;
  // The time of receipt, UTC "YYYY-MM-DDTHH:MM:SSZ"; injected for tests.
  std::function<std::string()> now;
};

std::string UtcNow();

// POST /Offline.asp, GET /results/<id>, GET /api/results[/<id>], GET /.
void InstallRoutes(httplib::Server& server, Store& store, const AppSettings& settings);

}  // namespace korvane_server
