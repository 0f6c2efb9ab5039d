// Times a workload repeatedly and keeps the best (shortest) run: at least
// `minRuns` runs, then more until `budgetSeconds` are spent.
#pragma once

#include "measure/stopwatch.h"

namespace kv98::measure {

template <class Work>
double BestSeconds(Work&& work, double budgetSeconds, int minRuns = 3) {
  double best = 0;
  const Stopwatch total;
  for (int run = 0; run < minRuns || total.Seconds() < budgetSeconds; ++run) {
    const Stopwatch one;
    work();
    const double t = one.Seconds();
    if (run == 0 || t < best) best = t;
  }
  return best;
}

}  // namespace kv98::measure
