// The summary kept from repeated timed intervals. The quartile on the fast
// side is used rather than the single best: one lucky interval (a brief clock
// boost, a neighbour going quiet on a shared host) moves the best by several
// per cent, while a quartile moves only when a quarter of the intervals do;
// and unlike the median it is not pulled down until a quarter of the
// intervals are left undisturbed by other work.
#pragma once

#include <vector>

namespace kv98::measure {

// Of rates (higher is better): the value that a quarter of them reach or beat,
// element (n - 1) / 4 counted from the highest; the best when n < 5. 0 when empty.
double UpperQuartile(std::vector<double> values);
// Of times (lower is better): the same counted from the lowest.
double LowerQuartile(std::vector<double> values);

}  // namespace kv98::measure
