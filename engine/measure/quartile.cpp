// Quartiles of interval measurements.
#include "measure/quartile.h"

#include <algorithm>
#include <functional>

namespace kv98::measure {

namespace {

// Selects the value a quarter of the way from the best with nth_element, reordering the copy its
// callers took by value; the comparator decides which end is best.
template <class Better>
double QuarterFromBest(std::vector<double>& values, Better better) {
  if (values.empty()) return 0;
  // Nine values give index 2, the third best.
  const auto nth = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 4);
  std::nth_element(values.begin(), nth, values.end(), better);
  return *nth;
}

}  // namespace

double UpperQuartile(std::vector<double> values) {
  return QuarterFromBest(values, std::greater<double>());
}

double LowerQuartile(std::vector<double> values) {
  return QuarterFromBest(values, std::less<double>());
}

}  // namespace kv98::measure
