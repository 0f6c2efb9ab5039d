// The memory measurement's passes on a committed buffer.
#include "measure/memory_rounds.h"

#include "measure/quartile.h"

namespace kv98::measure {

namespace {

// Blocks up to this size stay in some cache, so ordinary stores are faster.
constexpr size_t kStreamingFrom = size_t{64} << 20;

volatile uint64_t gSink;  // keeps the folded read results observable

}  // namespace

void MeasureMemoryIn(unsigned char* base, size_t size, const MemoryBenchOptions& options,
                     double (*clock)(), MemoryFigures* figures) {
  *figures = MemoryFigures();
  const MemoryKernels& k = KernelsFor(options.kernels);
  const bool streaming = size >= kStreamingFrom;
  const int passes = options.passes < 1 ? 1 : options.passes;
  const int headline = options.headlinePasses < 1 ? 1 : options.headlinePasses;
  const double minPass = options.minPassSeconds;
  const size_t half = size / 2;
  auto read = [&] { gSink = k.read(base, size); };
  auto write = [&] { k.write(base, size, 0xa5, streaming); };
  auto copy = [&] { k.copy(base + half, base, half, streaming); };

  // Touch every page first so page faults stay out of the timed passes, then
  // one untimed pass of each kernel: the first pass after the touch meets
  // the address translations and caches as the touch left them, not as the
  // passes that follow keep them.
  k.write(base, size, 0x5a, streaming);
  read();
  write();
  copy();

  figures->bufferBytes = size;
  // Read, write and copy take turns, so a disturbance from elsewhere costs one
  // pass of each figure rather than all passes of one; each keeps the upper
  // quartile of its passes.
  std::vector<double> reads, writes, copies;
  for (int round = 0; round < headline; ++round) {
    reads.push_back(PassRate(read, size, minPass, clock));
    writes.push_back(PassRate(write, size, minPass, clock));
    copies.push_back(PassRate(copy, 2 * half, minPass, clock));
  }
  figures->readMBps = UpperQuartile(reads);
  figures->writeMBps = UpperQuartile(writes);
  figures->copyMBps = UpperQuartile(copies);
  figures->accessMBps = (figures->readMBps + figures->writeMBps + figures->copyMBps) / 3;

  size_t block = kCurveFirstBlock;
  for (int i = 0; i < kCurvePoints; ++i, block *= 2) {
    const size_t measured = block < size ? block : size;
    // Warm the block into whatever cache holds it before timing.
    gSink = k.read(base, measured);
    const double rate =
        BestRate([&] { gSink = k.read(base, measured); }, measured, passes, minPass, clock);
    figures->curve.push_back({measured, rate});
  }
}

}  // namespace kv98::measure
