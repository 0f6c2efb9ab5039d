// The nine kinds of GDI drawing the 2D video test times, and the timer that
// runs one kind for a while and answers its rate in MPixels/s.
#pragma once

#include <windows.h>

#include <cstddef>

namespace kv98 {

// What a drawing call needs: the window DC, a memory DC holding a source image,
// and the drawing area size.
struct DrawTarget {
  HDC dc = nullptr;
  HDC source = nullptr;  // kSourceSide x kSourceSide pixels
  int width = 0, height = 0;
};

constexpr int kSourceSide = 128;

struct DrawKind {
  const wchar_t* name;
  // Draws once (step selects position and colour); answers the pixels touched.
  double (*draw)(const DrawTarget& target, unsigned step);
};

constexpr size_t kDrawKindCount = 9;
extern const DrawKind kDrawKinds[kDrawKindCount];

struct DrawRate {
  double pixels = 0;
  double seconds = 0;
  double MPixelsPerSecond() const { return seconds > 0 ? pixels / seconds / 1e6 : 0; }
};

// Draws one kind in batches, flushing GDI before each reading of the clock,
// until `seconds` have passed.
DrawRate TimeDrawKind(const DrawKind& kind, const DrawTarget& target, double seconds);

}  // namespace kv98
