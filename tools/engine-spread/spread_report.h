// The spread benchmark's verdict per figure: the engine's runs beside its
// native twin's, taken in turn in the same minutes. On a quiet machine a
// figure passes when its spread is at most 1.5 times the twin's (or under 1 %
// where the twin is steadier than that) and no run lies more than 5 % from
// the median; on a loaded machine the ratio is what to read.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "spread_stats.h"

namespace korvane::spread {

constexpr double kMaxRatio = 1.5;
constexpr double kSteadyPercent = 1.0;
constexpr double kMaxDeviationPercent = 5.0;

// What fails the quiet-machine bar, "" when nothing does. `twin` empty: no
// twin, only the runs' deviations count.
inline std::string Check(const std::vector<double>& engine, const std::vector<double>& twin) {
  std::string out;
  auto add = [&out](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
  char text[64];
  const double spread = SpreadOf(engine).relativePercent;
  if (!twin.empty()) {
    const double twinSpread = SpreadOf(twin).relativePercent;
    if (spread >= kSteadyPercent && spread > kMaxRatio * twinSpread) {
      std::snprintf(text, sizeof text, "spread %.1fx the twin's",
                    twinSpread > 0 ? spread / twinSpread : INFINITY);
      add(text);
    }
  }
  const std::vector<double> dev = DeviationsPercent(engine);
  for (size_t i = 0; i < dev.size(); ++i) {
    if (std::fabs(dev[i]) > kMaxDeviationPercent) {
      std::snprintf(text, sizeof text, "run %zu %+.0f%%", i + 1, dev[i]);
      add(text);
    }
  }
  return out;
}

// A line "name v1 v2 ... vN" with N = runs: the name is what comes before the
// last N fields (names may hold blanks); false when the line has fewer fields
// or they are not all numbers.
inline bool ParseRunsLine(const std::string& line, size_t runs, std::string* name,
                          std::vector<double>* values) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(" \t\r", at);
    if (start == std::string::npos) break;
    const size_t end = line.find_first_of(" \t\r", start);
    fields.push_back(
        line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    at = end == std::string::npos ? line.size() : end;
  }
  if (runs == 0 || fields.size() <= runs) return false;
  values->clear();
  for (size_t i = fields.size() - runs; i < fields.size(); ++i) {
    char* rest = nullptr;
    const double v = std::strtod(fields[i].c_str(), &rest);
    if (rest == fields[i].c_str() || *rest != '\0') return false;
    values->push_back(v);
  }
  name->clear();
  for (size_t i = 0; i < fields.size() - runs; ++i) *name += (i ? " " : "") + fields[i];
  return true;
}

}  // namespace korvane::spread
