// Mean and sample standard deviation of a run vector, and vecavg.
#include "run_statistics.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace korvane {
namespace {

// Computes the mean and spread of a vector's runs and stores them beside the runs. vecavg asks
// RunMean first, because RunSpread then measures around v[0], the mean already rounded to float.
// Has is the bounds check both rely on.
bool Has(const RunVector& v, long index) {
  return index >= 0 && static_cast<std::size_t>(index) < v.size();
}

}  // namespace

std::optional<float> RunMean(const RunVector& v, Integer n) {
  if (n == 0 || !Has(v, 0) || (n >= 1 && !Has(v, n))) return std::nullopt;
  double sum = 0;
  for (Integer i = 1; i <= n; ++i) sum += v[static_cast<std::size_t>(i)];
  return static_cast<float>(sum / n);
}

std::optional<float> RunSpread(const RunVector& v, Integer n, float mean) {
  if (n < 2) return 0.0f;
  if (!Has(v, n)) return std::nullopt;
  double ss = 0;
  for (Integer i = 1; i <= n; ++i) {
    const double d = std::fabs(static_cast<double>(v[static_cast<std::size_t>(i)]) - mean);
    ss += d * d;
  }
  // Runs 2, 4 and 6 have mean 4 and ss 8, so the spread is sqrt(8 / 2) = 2.
  const double spread = std::sqrt(ss / (n - 1));
  // Checked before the cast, since a double beyond float's range has no defined conversion.
  if (spread > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(spread);
}

void vecavg(RunVector& v, Integer n) {
  if (const std::optional<float> mean = RunMean(v, n)) v[0] = *mean;
  const long spreadAt = long{n} + 1;
  if (!Has(v, spreadAt)) return;
  // With n >= 2 and element [n+1] there, RunMean has just written [0].
  if (const std::optional<float> spread = RunSpread(v, n, v[0])) {
    v[static_cast<std::size_t>(spreadAt)] = *spread;
  }
}

}  // namespace korvane
