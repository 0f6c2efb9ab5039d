// Run-to-run statistics of one figure: mean, sample standard deviation (n - 1),
// the relative spread (standard deviation over mean, in percent), the median
// and each run's deviation from it.
#pragma once

#include <algorithm>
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

// The middle value; the mean of the two middle ones for an even count; 0 when empty.
inline double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each value's deviation from the median in percent (all 0 when the median is 0).
inline std::vector<double> DeviationsPercent(const std::vector<double>& values) {
  const double median = MedianOf(values);
  std::vector<double> out;
  for (double v : values) out.push_back(median != 0 ? (v / median - 1) * 100 : 0);
  return out;
}

}  // namespace korvane::spread
