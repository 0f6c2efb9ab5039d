// Application-simulation workloads.
#include "measure/app_kernels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace kv98::measure {
namespace {

// round(x / 255) for x in 0 .. 65025, the same in scalar and packed form.
inline uint32_t Div255(uint32_t x) {
  // Replaces the division with shifts, which packed code can do as well. For x = 383 (1.502 x
  // 255), 511 + 1 = 512 gives 2; for x = 382, 510 + 1 = 511 gives 1.
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// A linear congruential generator that relies on unsigned wraparound. Its low bits repeat after
// short periods, so callers that need a few bits shift down the high ones.
uint32_t NextRandom(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state;
}

}  // namespace

// The table always holds each byte value once, so the search for c must end within it. From the
// initial table, "aab" codes as 97, 0, 98: a repeat gives 0, and moving 'a' to the front leaves
// 'b' at 98.
void MoveToFrontEncode(const uint8_t* in, size_t n, uint8_t* out) {
  uint8_t order[256];
  std::iota(order, order + 256, 0);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = in[i];
    uint8_t pos = 0;
    while (order[pos] != c) ++pos;
    out[i] = pos;
    // The ranges overlap, so this must be memmove. It closes the gap at pos, and copies nothing
    // when pos is 0.
    std::memmove(order + 1, order, pos);
    order[0] = c;
  }
}

// Starts from the same table as the encoder and makes the same move after each byte; a change to
// one table update must be made in the other too.
void MoveToFrontDecode(const uint8_t* in, size_t n, uint8_t* out) {
  uint8_t order[256];
  std::iota(order, order + 256, 0);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t pos = in[i];
    const uint8_t c = order[pos];
    out[i] = c;
    std::memmove(order + 1, order, pos);
    order[0] = c;
  }
}

size_t CountRuns(const uint8_t* data, size_t n) {
  if (n == 0) return 0;
  size_t runs = 1;
  for (size_t i = 1; i < n; ++i) runs += data[i] != data[i - 1];
  return runs;
}

// The buffers must not overlap, since later pixels still read their original neighbours. Clamping
// keeps 25 samples at the borders, so the divisor holds everywhere: at a corner the corner pixel
// itself counts 9 times.
void Blur5x5(const float* in, float* out, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum = 0;
      for (int dy = -2; dy <= 2; ++dy) {
        const int yy = std::clamp(y + dy, 0, height - 1);
        const float* row = in + static_cast<size_t>(yy) * width;
        for (int dx = -2; dx <= 2; ++dx) sum += row[std::clamp(x + dx, 0, width - 1)];
      }
      out[static_cast<size_t>(y) * width + x] = sum * (1.0f / 25.0f);
    }
  }
}

void BlendScalar(const uint32_t* a, const uint32_t* b, uint32_t* out, size_t n, uint8_t alpha) {
  // The weights add up to 255, so a channel sum is at most 65025, within Div255's range, and no
  // channel spills into the next.
  const uint32_t wa = alpha, wb = 255u - alpha;
  for (size_t i = 0; i < n; ++i) {
    uint32_t px = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t ca = (a[i] >> shift) & 0xff, cb = (b[i] >> shift) & 0xff;
      px |= Div255(ca * wa + cb * wb) << shift;
    }
    out[i] = px;
  }
}

void BlendSse2(const uint32_t* a, const uint32_t* b, uint32_t* out, size_t n, uint8_t alpha) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i wa = _mm_set1_epi16(alpha);
  const __m128i wb = _mm_set1_epi16(static_cast<short>(255 - alpha));
  const __m128i half = _mm_set1_epi16(128);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb));
    lo = _mm_add_epi16(lo, half);
    hi = _mm_add_epi16(hi, half);
    // The largest lane is 65025 + 128 = 65153, and adding its high byte, 254, gives 65407, so 16
    // bits suffice. The shifts must be logical because lanes can exceed 32767.
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  // Finishes the 0 to 3 pixels left over with the same rounding.
  BlendScalar(a + i, b + i, out + i, n - i, alpha);
}

// blurred_, blendB_ and blendOut_ take their sizes from vectors initialised before them, so the
// declaration order in the class matters.
AppWorkloads::AppWorkloads()
    : text_(kTextBytes),
      coded_(kTextBytes),
      keys_(kSortCount),
      sorted_(kSortCount),
      image_(static_cast<size_t>(kImageSide) * kImageSide),
      blurred_(image_.size()),
      blendA_(static_cast<size_t>(kBlendSide) * kBlendSide),
      blendB_(blendA_.size()),
      blendOut_(blendA_.size()) {
  // The fixed seed gives every instance the same inputs.
  uint32_t state = 2026;
  // Text-like bytes: short runs over a small alphabet, so the coder has work
  // of the kind it meets in files.
  for (size_t i = 0; i < text_.size();) {
    const uint8_t c = static_cast<uint8_t>('a' + (NextRandom(state) >> 24) % 26);
    // The top three bits give 0 to 7, so runs are 1 to 8 bytes long; the inner loop cuts the last
    // one at the buffer's end.
    const size_t run = 1 + (NextRandom(state) >> 29);
    for (size_t k = 0; k < run && i < text_.size(); ++k) text_[i++] = c;
  }
  for (uint32_t& k : keys_) k = NextRandom(state);
  for (float& p : image_) p = static_cast<float>(NextRandom(state) >> 16) / 65535.0f;
  for (uint32_t& p : blendA_) p = NextRandom(state);
  for (uint32_t& p : blendB_) p = NextRandom(state);
}

uint64_t AppWorkloads::RunInteger() {
  MoveToFrontEncode(text_.data(), text_.size(), coded_.data());
  const size_t runs = CountRuns(coded_.data(), coded_.size());
  // Sorting a fresh copy gives each run the same unsorted input; sorting in place would leave
  // later runs with sorted data.
  sorted_ = keys_;
  std::sort(sorted_.begin(), sorted_.end());
  return runs + sorted_[sorted_.size() / 2];
}

double AppWorkloads::RunFloat() {
  Blur5x5(image_.data(), blurred_.data(), kImageSide, kImageSide);
  return blurred_[blurred_.size() / 2];
}

uint64_t AppWorkloads::RunSimd() {
  BlendSse2(blendA_.data(), blendB_.data(), blendOut_.data(), blendOut_.size(), 96);
  return blendOut_[blendOut_.size() / 2];
}

}  // namespace kv98::measure
