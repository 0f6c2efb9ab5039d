// A number as JSON and CSV write it: up to 9 significant digits, or the
// text of a missing (or infinite) one, "null" in JSON and "" in CSV.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvane_server {

std::string Number(const std::optional<double>& v, const char* missing);
std::string Number(const std::optional<int64_t>& v, const char* missing);

}  // namespace korvane_server
