// Template part of memory_bench.h: the timed pass loop.
#pragma once

#include <algorithm>

#include "stopwatch.h"

namespace kv98::measure {

template <class Run, class Clock>
double PassRate(Run&& run, size_t bytesPerCall, double minPassSeconds, Clock&& clock) {
  // The clock is read after batches that double in size, not after every
  // call: a reading costs ~100 ns under Wine, several times one call on a
  // small block, and would otherwise be most of what the pass measures.
  size_t calls = 0;
  size_t batch = 1;
  const double start = clock();
  double elapsed = 0;
  do {
    for (size_t i = 0; i < batch; ++i) run();
    calls += batch;
    batch *= 2;
    elapsed = clock() - start;
  } while (elapsed < minPassSeconds);
  return static_cast<double>(bytesPerCall) * static_cast<double>(calls) / elapsed / (1 << 20);
}

template <class Run>
double PassRate(Run&& run, size_t bytesPerCall, double minPassSeconds) {
  return PassRate(run, bytesPerCall, minPassSeconds, CounterSeconds);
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
