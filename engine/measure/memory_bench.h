// Single-thread memory bandwidth: read, write and copy over a buffer far larger
// than the last-level cache, and a read curve by block size that shows the
// cache hierarchy (memory_rounds.h), on a committed buffer and the
// performance counter.
#pragma once

#include <windows.h>

#include <cstddef>

#include "memory_rounds.h"
#include "stopwatch.h"

namespace kv98::measure {

// Runs the whole measurement on the processor the thread is on when it
// starts. Fails (S_OK not returned) only when no buffer of a useful size can
// be committed.
HRESULT MeasureMemory(const MemoryBenchOptions& options, MemoryFigures* figures);

// PassRate and BestRate of memory_rounds.h on the performance counter.
template <class Run>
double PassRate(Run&& run, size_t bytesPerCall, double minPassSeconds) {
  return PassRate(run, bytesPerCall, minPassSeconds, CounterSeconds);
}
template <class Run>
double BestRate(Run&& run, size_t bytesPerCall, int passes, double minPassSeconds) {
  return BestRate(run, bytesPerCall, passes, minPassSeconds, CounterSeconds);
}

}  // namespace kv98::measure
