// The server's HTML pages: a stored result's comparison and a refusal.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "store/types.h"

namespace korvane_server {

// `result` with its fields.
std::string ComparisonPage(const StoredResult& result, const Standings& standings);

// The answer to an accepted post, for a client that does not follow its
// redirect to `link`.
std::string StoredPage(const std::string& link);

// A refused or failed request: its status, a heading, the problem in one sentence.
std::string ProblemPage(int status, const std::string& title, const std::string& problem);

}  // namespace korvane_server
