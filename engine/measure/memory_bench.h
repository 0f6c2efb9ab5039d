// Single-thread memory bandwidth: read, write and copy over a buffer far larger
// than the last-level cache, and a read curve by block size that shows the
// cache hierarchy. 1 MB = 2^20 bytes throughout.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "memory_kernels.h"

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

// Runs the whole measurement. Fails (S_OK not returned) only when no buffer of
// a useful size can be committed.
HRESULT MeasureMemory(const MemoryBenchOptions& options, MemoryFigures* figures);

// The rate in MB/s of one pass: `run` (which moves `bytesPerCall` bytes) is
// called, in batches of 1, 2, 4 ... calls between readings of `clock`
// (seconds), until at least `minPassSeconds` have gone by; the performance
// counter when no clock is given.
template <class Run, class Clock>
double PassRate(Run&& run, size_t bytesPerCall, double minPassSeconds, Clock&& clock);
template <class Run>
double PassRate(Run&& run, size_t bytesPerCall, double minPassSeconds);

// The best rate of `passes` such passes.
template <class Run>
double BestRate(Run&& run, size_t bytesPerCall, int passes, double minPassSeconds);

}  // namespace kv98::measure

#include "memory_bench_inl.h"
