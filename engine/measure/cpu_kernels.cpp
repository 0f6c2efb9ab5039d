// CPU kernels. Empty asm statements pin the working values
// to registers each pass so the compiler can neither fold nor vectorise the loops
// and the counted operations are the ones executed.
#include "measure/cpu_kernels.h"

namespace kv98::measure {

uint64_t IntegerKernel(uint64_t passes, uint64_t seed) {
  uint64_t a = seed | 1, b = seed ^ 0x9e3779b97f4a7c15ull, c = seed + 7, d = ~seed;
  for (uint64_t i = 0; i < passes; ++i) {
    // 4 rounds of 8 operations = 32 per pass.
    for (int r = 0; r < 4; ++r) {
      a += b;                     // 1
      b ^= a >> 7;                // 2, 3
      c = c * 5 + d;              // 4, 5
      d -= c << 3;                // 6, 7
      a = (a << 13) | (a >> 51);  // 8 (one rotate)
      asm volatile("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d));
    }
  }
  return a ^ b ^ c ^ d;
}

double FloatKernel(uint64_t passes, double seed) {
  // Eight independent multiply-add chains that settle near 1.0 (no overflow or
  // denormals): 8 chains x 2 operations x 2 rounds = 32 per pass.
  const double m = 0.999999, k = 0.000001;
  double x0 = seed, x1 = seed + 0.1, x2 = seed + 0.2, x3 = seed + 0.3;
  double x4 = seed + 0.4, x5 = seed + 0.5, x6 = seed + 0.6, x7 = seed + 0.7;
  for (uint64_t i = 0; i < passes; ++i) {
    for (int r = 0; r < 2; ++r) {
      x0 = x0 * m + k;
      x1 = x1 * m + k;
      x2 = x2 * m + k;
      x3 = x3 * m + k;
      x4 = x4 * m + k;
      x5 = x5 * m + k;
      x6 = x6 * m + k;
      x7 = x7 * m + k;
      asm volatile("" : "+x"(x0), "+x"(x1), "+x"(x2), "+x"(x3));
      asm volatile("" : "+x"(x4), "+x"(x5), "+x"(x6), "+x"(x7));
    }
  }
  return x0 + x1 + x2 + x3 + x4 + x5 + x6 + x7;
}

double RunIntegerKernel(uint64_t passes) {
  return static_cast<double>(IntegerKernel(passes, 12345) & 0xffff);
}
double RunFloatKernel(uint64_t passes) { return FloatKernel(passes, 0.5); }

}  // namespace kv98::measure
