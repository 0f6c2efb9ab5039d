// The contract's 16-bit slots: a figure too large for one answers 32767 (and the
// engine gives its true value in a detail line); negatives clamp to 0.
#pragma once

#include <cmath>

namespace kv98 {

constexpr short kShortMax = 32767;

inline short SaturateShort(double value) {
  if (!(value > 0)) return 0;  // also catches NaN
  if (value >= kShortMax) return kShortMax;
  return static_cast<short>(std::lround(value));
}

}  // namespace kv98
