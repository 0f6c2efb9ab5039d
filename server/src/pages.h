// The server's HTML pages: a stored result's comparison and a refusal.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "store.h"

namespace korvane_server {

// `result` with its fields.
std::string ComparisonPage(const StoredResult& result, const Standings& standings);

// A refused or failed request: its status, a heading, the problem in one sentence.
std::string ProblemPage(int status, const std::string& title, const std::string& problem);

}  // namespace korvane_server
