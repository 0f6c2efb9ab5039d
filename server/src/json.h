// The JSON answers of /api/results.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store.h"

namespace korvane_server {

// {"id", "received_at", "timestamp", "facts": {...}, "figures": {...}}; a
// figure not measured is null.
std::string ResultJson(const StoredResult& result);

// {"results": [...], "next": "/api/results?after=ID&limit=N" or null}
std::string ResultListJson(const std::vector<StoredResult>& results, int limit);

std::string JsonError(const std::string& problem);

}  // namespace korvane_server
