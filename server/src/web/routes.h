// The server's routes, over one store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "http/router.h"
#include "store/store.h"

namespace korvane_server {

struct AppSettings {
  uint32_t checksumMask;
  std::size_t maxBodyBytes;  // named on the page of a refused body (the HTTP layer enforces it)
  // The time of receipt, UTC "YYYY-MM-DDTHH:MM:SSZ"; injected for tests.
  std::function<std::string()> now;
  // How long the front page's and the rankings' medians are kept before
  // they are read again (0: read on every request, for tests).
  int rankingSeconds = 30;
};

std::string UtcNow();

// POST /Offline.asp, GET /results/<id>, GET /api/results[/<id>], GET /, and the
// browsing pages: /search, /search.csv, /api/search, /cpu, /board,
// /top/cpu, /top/board, /compare.
void InstallRoutes(Router& router, Store& store, const AppSettings& settings);

}  // namespace korvane_server
