// Template part of memory_bench.h: the timed pass loop.
#pragma once

#include <algorithm>

#include "stopwatch.h"

namespace kv98::measure {

template <class Run>
double PassRate(Run&& run, size_t bytesPerCall, double minPassSeconds) {
  size_t calls = 0;
  const Stopwatch watch;
  double elapsed = 0;
  do {
    run();
    ++calls;
    elapsed = watch.Seconds();
  } while (elapsed < minPassSeconds);
  return static_cast<double>(bytesPerCall) * calls / elapsed / (1 << 20);
}

template <class Run>
double BestRate(Run&& run, size_t bytesPerCall, int passes, double minPassSeconds) {
  double best = 0;
  for (int pass = 0; pass < passes; ++pass) {
    best = std::max(best, PassRate(run, bytesPerCall, minPassSeconds));
  }
  return best;
}

}  // namespace kv98::measure
