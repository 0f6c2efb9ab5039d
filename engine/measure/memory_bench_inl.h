// Template part of memory_bench.h: the timed pass loop.
#pragma once

#include "stopwatch.h"

namespace kv98::measure {

template <class Run>
double BestRate(Run&& run, size_t bytesPerCall, int passes, double minPassSeconds) {
  double best = 0;
  for (int pass = 0; pass < passes; ++pass) {
    size_t calls = 0;
    Stopwatch watch;
    double elapsed = 0;
    do {
      run();
      ++calls;
      elapsed = watch.Seconds();
    } while (elapsed < minPassSeconds);
    const double rate = static_cast<double>(bytesPerCall) * calls / elapsed / (1 << 20);
    if (rate > best) best = rate;
  }
  return best;
}

}  // namespace kv98::measure
