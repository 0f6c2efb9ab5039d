// The memory measurement: one committed, pre-touched buffer; rates for read,
// write (streaming stores) and copy (half to half) from rounds of passes, then
// the read curve over growing blocks of the same buffer (best of its passes).
#include "memory_bench.h"

#include "quartile.h"
#include "virtual_buffer.h"

namespace kv98::measure {

namespace {

constexpr size_t kSmallestUsefulBuffer = size_t{16} << 20;
// Blocks up to this size stay in some cache, so ordinary stores are faster.
constexpr size_t kStreamingFrom = size_t{64} << 20;

volatile uint64_t gSink;  // keeps the folded read results observable

VirtualBuffer CommitBuffer(size_t wanted) {
  for (size_t bytes = wanted; bytes >= kSmallestUsefulBuffer; bytes /= 2) {
    VirtualBuffer buffer(bytes);
    if (buffer) return buffer;
  }
  return VirtualBuffer();
}

}  // namespace

HRESULT MeasureMemory(const MemoryBenchOptions& options, MemoryFigures* figures) {
  *figures = MemoryFigures();
  const size_t wanted = options.bufferBytes / kKernelGranule * kKernelGranule;
  VirtualBuffer buffer = CommitBuffer(wanted);
  if (!buffer) return E_OUTOFMEMORY;

  const MemoryKernels& k = KernelsFor(options.kernels);
  unsigned char* base = buffer.data();
  const size_t size = buffer.size();
  const bool streaming = size >= kStreamingFrom;
  const int passes = options.passes < 1 ? 1 : options.passes;
  const int headline = options.headlinePasses < 1 ? 1 : options.headlinePasses;
  const double minPass = options.minPassSeconds;

  // Touch every page first so page faults stay out of the timed passes.
  k.write(base, size, 0x5a, streaming);

  figures->bufferBytes = size;
  // Read, write and copy take turns, so a disturbance from elsewhere costs one
  // pass of each figure rather than all passes of one; each keeps the upper
  // quartile of its passes.
  const size_t half = size / 2;
  std::vector<double> reads, writes, copies;
  for (int round = 0; round < headline; ++round) {
    reads.push_back(PassRate([&] { gSink = k.read(base, size); }, size, minPass));
    writes.push_back(PassRate([&] { k.write(base, size, 0xa5, streaming); }, size, minPass));
    copies.push_back(
        PassRate([&] { k.copy(base + half, base, half, streaming); }, 2 * half, minPass));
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
        BestRate([&] { gSink = k.read(base, measured); }, measured, passes, minPass);
    figures->curve.push_back({measured, rate});
  }
  return S_OK;
}

}  // namespace kv98::measure
