// Run-to-run statistics of one figure: mean, sample standard deviation (n - 1)
// and the relative spread (standard deviation over mean, in percent).
#pragma once

#include <cmath>
#include <vector>

namespace korvane::spread {

struct Spread {
  double mean = 0;
  double stddev = 0;           // sample standard deviation; 0 with fewer than two values
  double relativePercent = 0;  // stddev / |mean| x 100; 0 when the mean is 0
};

inline Spread SpreadOf(const std::vector<double>& values) {
  Spread s;
  if (values.empty()) return s;
  double sum = 0;
  for (double v : values) sum += v;
  s.mean = sum / static_cast<double>(values.size());
  if (values.size() > 1) {
    double squares = 0;
    for (double v : values) squares += (v - s.mean) * (v - s.mean);
    s.stddev = std::sqrt(squares / static_cast<double>(values.size() - 1));
  }
  if (s.mean != 0) s.relativePercent = s.stddev / std::fabs(s.mean) * 100.0;
  return s;
}

}  // namespace korvane::spread
