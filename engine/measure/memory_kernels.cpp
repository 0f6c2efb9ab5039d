// SSE2 and AVX2 read, write and copy loops, 128 bytes per iteration with
// independent accumulators so the loads overlap.
#include "memory_kernels.h"

#include <cpuid.h>
#include <immintrin.h>

namespace kv98::measure {

namespace {

// Moves memory in 128-byte steps with aligned vector instructions, in one SSE2 and one AVX2
// version of read, write and copy. Each set of three sits in a constant table; BestKernelSet picks
// a set from what the processor and system report, and KernelsFor hands out its table. The loops
// have no tail handling, so they rely on the alignment and length rules in the header. The tables
// are constant and the kernels keep no state between calls.
uint64_t ReadSse2(const void* data, size_t bytes) {
  auto* p = static_cast<const __m128i*>(data);
  const auto* end = p + bytes / sizeof(__m128i);
  __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
  // The end is tested once per eight 16-byte vectors, so the length must be a multiple of 128:
  // with 144 bytes, end is p + 9 and the second round would read on to byte 256.
  for (; p < end; p += 8) {
    a = _mm_xor_si128(a, _mm_load_si128(p + 0));
    b = _mm_xor_si128(b, _mm_load_si128(p + 1));
    c = _mm_xor_si128(c, _mm_load_si128(p + 2));
    d = _mm_xor_si128(d, _mm_load_si128(p + 3));
    a = _mm_xor_si128(a, _mm_load_si128(p + 4));
    b = _mm_xor_si128(b, _mm_load_si128(p + 5));
    c = _mm_xor_si128(c, _mm_load_si128(p + 6));
    d = _mm_xor_si128(d, _mm_load_si128(p + 7));
  }
  // XOR gives the same result in any order, so the four accumulators fold to the XOR of all 64-bit
  // words, the same value ReadAvx2 gets. A buffer filled with one byte value folds to 0, since
  // equal words cancel in pairs.
  const __m128i all = _mm_xor_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d));
  return static_cast<uint64_t>(_mm_cvtsi128_si64(all)) ^
         static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(all, all)));
}

// Both branches store the same bytes and need 16-byte alignment; only the path to memory differs.
void WriteSse2(void* data, size_t bytes, unsigned char value, bool streaming) {
  auto* p = static_cast<__m128i*>(data);
  auto* end = p + bytes / sizeof(__m128i);
  const __m128i v = _mm_set1_epi8(static_cast<char>(value));
  if (streaming) {
    for (; p < end; p += 8) {
      for (int i = 0; i < 8; ++i) _mm_stream_si128(p + i, v);
    }
    // Streaming stores are weakly ordered; the fence puts them ahead of any store that follows the
    // call.
    _mm_sfence();
  } else {
    for (; p < end; p += 8) {
      for (int i = 0; i < 8; ++i) _mm_store_si128(p + i, v);
    }
  }
}

// The end is taken from the source alone, and d advances in step with s, so dst must have room for
// the same number of bytes. The ranges must not overlap, or later loads could pick up bytes
// already copied.
void CopySse2(void* dst, const void* src, size_t bytes, bool streaming) {
  auto* d = static_cast<__m128i*>(dst);
  auto* s = static_cast<const __m128i*>(src);
  const auto* end = s + bytes / sizeof(__m128i);
  if (streaming) {
    for (; s < end; s += 8, d += 8) {
      const __m128i x0 = _mm_load_si128(s + 0), x1 = _mm_load_si128(s + 1);
      const __m128i x2 = _mm_load_si128(s + 2), x3 = _mm_load_si128(s + 3);
      const __m128i x4 = _mm_load_si128(s + 4), x5 = _mm_load_si128(s + 5);
      const __m128i x6 = _mm_load_si128(s + 6), x7 = _mm_load_si128(s + 7);
      _mm_stream_si128(d + 0, x0);
      _mm_stream_si128(d + 1, x1);
      _mm_stream_si128(d + 2, x2);
      _mm_stream_si128(d + 3, x3);
      _mm_stream_si128(d + 4, x4);
      _mm_stream_si128(d + 5, x5);
      _mm_stream_si128(d + 6, x6);
      _mm_stream_si128(d + 7, x7);
    }
    _mm_sfence();
  } else {
    for (; s < end; s += 8, d += 8) {
      for (int i = 0; i < 8; ++i) _mm_store_si128(d + i, _mm_load_si128(s + i));
    }
  }
}

// The AVX2 loops keep every vector in registers: this compiler does not align
// the stack to 32 bytes on Win64, so a spilled YMM value would fault.
__attribute__((target("avx2"))) uint64_t ReadAvx2(const void* data, size_t bytes) {
  auto* p = static_cast<const __m256i*>(data);
  const auto* end = p + bytes / sizeof(__m256i);
  __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
  // Four 32-byte vectors make the same 128-byte step as the SSE2 loop.
  for (; p < end; p += 4) {
    a = _mm256_xor_si256(a, _mm256_load_si256(p + 0));
    b = _mm256_xor_si256(b, _mm256_load_si256(p + 1));
    c = _mm256_xor_si256(c, _mm256_load_si256(p + 2));
    d = _mm256_xor_si256(d, _mm256_load_si256(p + 3));
  }
  const __m256i all = _mm256_xor_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d));
  // Folds 256 bits to 128 by XORing the upper half into the lower, then the next line folds 128 to
  // 64.
  const __m128i half = _mm_xor_si128(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
  const uint64_t folded = static_cast<uint64_t>(_mm_cvtsi128_si64(half)) ^
                          static_cast<uint64_t>(_mm_extract_epi64(half, 1));
  // Clears the upper YMM halves, so SSE code that runs afterwards does not pay for mixing with AVX
  // state.
  _mm256_zeroupper();
  return folded;
}

// The aligned and streaming stores fault on an address that is not a multiple of 32.
__attribute__((target("avx2"))) void WriteAvx2(void* data, size_t bytes, unsigned char value,
                                               bool streaming) {
  auto* p = static_cast<__m256i*>(data);
  auto* end = p + bytes / sizeof(__m256i);
  const __m256i v = _mm256_set1_epi8(static_cast<char>(value));
  if (streaming) {
    for (; p < end; p += 4) {
      _mm256_stream_si256(p + 0, v);
      _mm256_stream_si256(p + 1, v);
      _mm256_stream_si256(p + 2, v);
      _mm256_stream_si256(p + 3, v);
    }
    _mm_sfence();
  } else {
    for (; p < end; p += 4) {
      _mm256_store_si256(p + 0, v);
      _mm256_store_si256(p + 1, v);
      _mm256_store_si256(p + 2, v);
      _mm256_store_si256(p + 3, v);
    }
  }
  _mm256_zeroupper();
}

__attribute__((target("avx2"))) void CopyAvx2(void* dst, const void* src, size_t bytes,
                                              bool streaming) {
  auto* d = static_cast<__m256i*>(dst);
  auto* s = static_cast<const __m256i*>(src);
  const auto* end = s + bytes / sizeof(__m256i);
  if (streaming) {
    for (; s < end; s += 4, d += 4) {
      const __m256i x0 = _mm256_load_si256(s + 0), x1 = _mm256_load_si256(s + 1);
      const __m256i x2 = _mm256_load_si256(s + 2), x3 = _mm256_load_si256(s + 3);
      _mm256_stream_si256(d + 0, x0);
      _mm256_stream_si256(d + 1, x1);
      _mm256_stream_si256(d + 2, x2);
      _mm256_stream_si256(d + 3, x3);
    }
    _mm_sfence();
  } else {
    for (; s < end; s += 4, d += 4) {
      const __m256i x0 = _mm256_load_si256(s + 0), x1 = _mm256_load_si256(s + 1);
      const __m256i x2 = _mm256_load_si256(s + 2), x3 = _mm256_load_si256(s + 3);
      _mm256_store_si256(d + 0, x0);
      _mm256_store_si256(d + 1, x1);
      _mm256_store_si256(d + 2, x2);
      _mm256_store_si256(d + 3, x3);
    }
  }
  _mm256_zeroupper();
}

// XGETBV is an invalid instruction unless the system has set OSXSAVE, so that bit must be checked
// before this is called. Both bits are needed: a register value of 7 passes, 3 fails.
__attribute__((target("xsave"))) bool SystemSavesYmm() {
  return (_xgetbv(0) & 0x6) == 0x6;  // XMM and YMM state enabled by the system
}

// The initialisers are positional and must follow the member order read, write, copy.
constexpr MemoryKernels kSse2Kernels{ReadSse2, WriteSse2, CopySse2};
constexpr MemoryKernels kAvx2Kernels{ReadAvx2, WriteAvx2, CopyAvx2};

}  // namespace

// Falls back to SSE2, which every x86-64 processor has, as soon as one check fails.
KernelSet BestKernelSet() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return KernelSet::kSse2;
  const bool osxsave = (ecx & bit_OSXSAVE) != 0;
  const bool avx = (ecx & bit_AVX) != 0;
  // The order matters: short-circuiting keeps SystemSavesYmm from running without OSXSAVE.
  if (!osxsave || !avx || !SystemSavesYmm()) return KernelSet::kSse2;
  // Answers 0 when the processor has no leaf 7, so ebx is not read then.
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return KernelSet::kSse2;
  return (ebx & bit_AVX2) ? KernelSet::kAvx2 : KernelSet::kSse2;
}

const char* KernelSetName(KernelSet set) { return set == KernelSet::kAvx2 ? "AVX2" : "SSE2"; }

// Does not check support itself: kAvx2 must come from a caller that knows the processor can run
// it. The reference stays valid for the whole run.
const MemoryKernels& KernelsFor(KernelSet set) {
  return set == KernelSet::kAvx2 ? kAvx2Kernels : kSse2Kernels;
}

}  // namespace kv98::measure
