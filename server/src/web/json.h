// The JSON answers of /api/results.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/types.h"

namespace korvane_server {

// {"id", "received_at", "timestamp", "facts": {...}, "figures": {...}}; a
// figure not measured is null.
std::string ResultJson(const StoredResult& result);

// {"results": [...], "next": "/api/results?after=ID&limit=N" or null}
std::string ResultListJson(const std::vector<StoredResult>& results, int limit);

// One result for /api/results/<id>: ResultJson's members, its absolute
// permanent link, the score with its sub-scores, the standing of each
// measure in the three groups, and the posted fields by name (never
// `location` or `PSN`, which say where the sender's files and processor are).
std::string ResultDetailJson(const StoredResult& result, const Standings& standings,
                             const std::string& baseUrl);

// {"results": [...], "next": address of the next page or null}
std::string SearchJson(const std::vector<FoundResult>& results, const std::string& next);

// Fields an export never carries.
bool PrivateField(std::string_view name);

std::string JsonError(const std::string& problem);

}  // namespace korvane_server
