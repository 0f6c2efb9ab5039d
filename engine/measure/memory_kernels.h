// Hand-written memory bandwidth kernels (SSE2 and AVX2) and the choice between
// them by what the processor and the system support. The C runtime's memcpy and
// memset are not used: on some platforms they run well below a plain loop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv98::measure {

enum class KernelSet { kSse2, kAvx2 };

// Buffers passed to the kernels are 64-byte aligned and a multiple of
// kKernelGranule bytes long.
constexpr size_t kKernelGranule = 128;

struct MemoryKernels {
  // Reads every byte; the result folds the data so the loads are not dropped.
  uint64_t (*read)(const void* data, size_t bytes);
  // Fills with the byte value. Streaming stores bypass the caches, which pays
  // for buffers larger than the last-level cache.
  void (*write)(void* data, size_t bytes, unsigned char value, bool streaming);
  void (*copy)(void* dst, const void* src, size_t bytes, bool streaming);
};

// AVX2 when the processor has it and the system saves the YMM state.
KernelSet BestKernelSet();
const char* KernelSetName(KernelSet set);
const MemoryKernels& KernelsFor(KernelSet set);

}  // namespace kv98::measure
