/* Native references for the engine's memory figures that sysbench does not
 * give: "copy", the host C library's memcpy from one half of a 256 MiB buffer
 * to the other, counted as bytes read plus bytes written (as STREAM's Copy
 * counts them); and "wide_read", a read of the whole buffer with 256-bit
 * loads (128-bit without AVX2), the engine's kind of read kernel; and
 * "plain_read", the same buffer read by a plain loop of 64-bit loads, kept
 * scalar, the kind of access sysbench makes, without its per-event work.
 * Best of ten passes each, in MiB/s. Built and run on the host by
 * tools/engine-bench.sh. */
#include <immintrin.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

__attribute__((target("avx2"))) static uint64_t ReadAvx2(const unsigned char* p, size_t n) {
  __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
  for (size_t i = 0; i < n; i += 128) {
    a = _mm256_xor_si256(a, _mm256_load_si256((const __m256i*)(p + i)));
    b = _mm256_xor_si256(b, _mm256_load_si256((const __m256i*)(p + i + 32)));
    c = _mm256_xor_si256(c, _mm256_load_si256((const __m256i*)(p + i + 64)));
    d = _mm256_xor_si256(d, _mm256_load_si256((const __m256i*)(p + i + 96)));
  }
  a = _mm256_xor_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d));
  return (uint64_t)_mm256_extract_epi64(a, 0) ^ (uint64_t)_mm256_extract_epi64(a, 3);
}

static uint64_t ReadSse2(const unsigned char* p, size_t n) {
  __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
  for (size_t i = 0; i < n; i += 64) {
    a = _mm_xor_si128(a, _mm_load_si128((const __m128i*)(p + i)));
    b = _mm_xor_si128(b, _mm_load_si128((const __m128i*)(p + i + 16)));
    c = _mm_xor_si128(c, _mm_load_si128((const __m128i*)(p + i + 32)));
    d = _mm_xor_si128(d, _mm_load_si128((const __m128i*)(p + i + 48)));
  }
  a = _mm_xor_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d));
  return (uint64_t)_mm_cvtsi128_si64(a);
}

__attribute__((optimize("no-tree-vectorize"))) static uint64_t ReadPlain(const unsigned char* p,
                                                                         size_t n) {
  const uint64_t* q = (const uint64_t*)p;
  uint64_t sum = 0;
  for (size_t i = 0; i < n / 8; ++i) sum ^= q[i];
  return sum;
}

int main(void) {
  const size_t size = (size_t)256 << 20, half = size / 2;
  unsigned char* buffer = aligned_alloc(4096, size);
  if (!buffer) return 1;
  memset(buffer, 0x5a, size);
  const int avx2 = __builtin_cpu_supports("avx2");
  double copy = 0, read = 0, plain = 0;
  volatile uint64_t sink = 0;
  for (int pass = 0; pass < 10; ++pass) {
    const double start = Now();
    memcpy(buffer + half, buffer, half);
    const double rate = 2.0 * half / (Now() - start) / (1 << 20);
    sink ^= buffer[half + (size_t)pass * 4096]; /* the copy is used */
    if (rate > copy) copy = rate;
  }
  for (int pass = 0; pass < 10; ++pass) {
    const double start = Now();
    sink ^= avx2 ? ReadAvx2(buffer, size) : ReadSse2(buffer, size);
    const double rate = size / (Now() - start) / (1 << 20);
    if (rate > read) read = rate;
  }
  for (int pass = 0; pass < 10; ++pass) {
    const double start = Now();
    sink ^= ReadPlain(buffer, size);
    const double rate = size / (Now() - start) / (1 << 20);
    if (rate > plain) plain = rate;
  }
  (void)sink;
  printf("copy %.1f\nwide_read %.1f\nplain_read %.1f\n", copy, read, plain);
  free(buffer);
  return 0;
}
