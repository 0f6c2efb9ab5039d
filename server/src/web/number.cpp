// Numbers of exports.
#include "web/number.h"

#include <cmath>
#include <cstdio>

namespace korvane_server {

// Writes a present value as text, a double to nine significant digits and an integer in full; a
// gap, an infinity or a NaN becomes `missing`.
std::string Number(const std::optional<double>& v, const char* missing) {
  if (!v || !std::isfinite(*v)) return missing;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", *v);
  return buffer;
}

std::string Number(const std::optional<int64_t>& v, const char* missing) {
  return v ? std::to_string(*v) : missing;
}

}  // namespace korvane_server
