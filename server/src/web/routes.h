// The server's routes, over one store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "http/router.h"
#include "store/store.h"
#include "web/post_budget.h"

namespace korvane_server {

struct AppSettings {
  uint32_t checksumMask;
  std::size_t maxBodyBytes;  // named on the page of a refused body (the HTTP layer enforces it)
  // The time of receipt, UTC "YYYY-MM-DDTHH:MM:SSZ"; injected for tests.
  std::function<std::string()> now;
  // How long the front page's and the rankings' medians are kept before
  // they are read again (0: read on every request, for tests).
  int rankingSeconds = 30;
  // The posts one client address may make: a burst, then a steady rate
  // (perMinute 0: no budget); 429 with Retry-After beyond it.
  PostRate postRate = PostRate{};
  // A post that repeats the facts and every figure of a result received at
  // most this long before is sent to that result instead of being stored
  // again, whatever its time stamp (0: only byte-identical posts are).
  int repeatWindowSeconds = 86400;
  // The fewest results a CPU name or video board needs to lead or rank.
  int minGroup = 5;
  // The server's public address, "http[s]://host[:port]", which absolute
  // links (JSON and CSV permalinks) are made of; never the Host a client sends.
  std::string publicUrl = "http://localhost";
};

std::string UtcNow();

// POST /Offline.asp, GET /results/<id>, GET /api/results[/<id>], GET /, and the
// browsing pages: /search, /search.csv, /api/search, /cpu, /board,
// /top/cpu, /top/board, /compare.
void InstallRoutes(Router& router, Store& store, const AppSettings& settings);

}  // namespace korvane_server
