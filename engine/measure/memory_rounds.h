// The memory measurement on a buffer already committed: read, write (streaming
// stores) and copy (half to half) from rounds of passes, then the read curve
// over growing blocks of the same buffer. Free of platform calls (the clock is
// given), so tools/engine-spread builds the same measurement natively.
// 1 MB = 2^20 bytes throughout.
#pragma once

#include <cstddef>
#include <vector>

#include "measure/memory_kernels.h"

namespace kv98::measure {

constexpr size_t kMemoryBufferBytes = size_t{256} << 20;
constexpr size_t kCurveFirstBlock = size_t{2} << 10;
constexpr int kCurvePoints = 18;  // 2 KB, 4 KB, ... 256 MB

struct MemoryBenchOptions {
  size_t bufferBytes = kMemoryBufferBytes;
  int headlinePasses = 7;        // rounds of one read, one write and one copy pass each
  int passes = 3;                // each point of the curve: the best of this many
  double minPassSeconds = 0.01;  // a pass repeats its kernel at least this long
  KernelSet kernels = BestKernelSet();
};

struct BlockRate {
  size_t blockBytes = 0;
  double mbPerSecond = 0;
};

struct MemoryFigures {
  double readMBps = 0;
  double writeMBps = 0;
  // Bytes read plus bytes written per second, as STREAM's Copy counts them.
  double copyMBps = 0;
  // The headline: the mean of the read, write and copy figures.
  double accessMBps = 0;
  size_t bufferBytes = 0;  // what was really allocated
  std::vector<BlockRate> curve;
};

// Measures on `size` bytes at `base` (64-byte aligned, a multiple of
// kKernelGranule): every page is touched and each kernel runs once untimed
// before the clock (`clock`, seconds) is read for the timed passes.
void MeasureMemoryIn(unsigned char* base, size_t size, const MemoryBenchOptions& options,
                     double (*clock)(), MemoryFigures* figures);

// The rate in MB/s of one pass: `run` (which moves `bytesPerCall` bytes) is
// called, in batches of 1, 2, 4 ... calls between readings of `clock`
// (seconds), until at least `minPassSeconds` have gone by.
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

// The best rate of `passes` such passes.
template <class Run, class Clock>
double BestRate(Run&& run, size_t bytesPerCall, int passes, double minPassSeconds, Clock&& clock) {
  double best = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const double rate = PassRate(run, bytesPerCall, minPassSeconds, clock);
    if (rate > best) best = rate;
  }
  return best;
}

}  // namespace kv98::measure
