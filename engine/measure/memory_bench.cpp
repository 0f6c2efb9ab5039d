// The memory measurement: one committed buffer, measured on one processor.
#include "memory_bench.h"

#include "processor_rotation.h"
#include "virtual_buffer.h"

namespace kv98::measure {

namespace {

constexpr size_t kSmallestUsefulBuffer = size_t{16} << 20;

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
  // Touch and passes on one processor: a move between passes would meet a
  // cold cache and translation buffer, a move within one would split it.
  ProcessorPin pin;
  MeasureMemoryIn(buffer.data(), buffer.size(), options, CounterSeconds, figures);
  return S_OK;
}

}  // namespace kv98::measure
