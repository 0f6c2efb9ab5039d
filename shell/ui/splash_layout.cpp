// The splash screen's layout DPI and label fitting.
#include "splash_layout.h"

#include <algorithm>
#include <cmath>

namespace korvane::ui {
namespace {

// The least DPI at which `twips` hold `pixels`: pixels x 1440 / twips, rounded up.
int DpiToHold(int pixels, int twips) {
  if (twips <= 0) return 0;
  return static_cast<int>((static_cast<long long>(pixels) * kTwipsPerInch + twips - 1) / twips);
}

}  // namespace

Dpi SplashLayoutDpi(Dpi screen, const TwipRect& box, SIZE image) {
  // Both axes by the same factor, the larger one the image needs.
  const double needX = static_cast<double>(DpiToHold(image.cx, box.width)) / screen.x;
  const double needY = static_cast<double>(DpiToHold(image.cy, box.height)) / screen.y;
  const double factor = std::max({1.0, needX, needY});
  // Less a hair, so that floating-point noise cannot round an exact DPI up.
  return Dpi{static_cast<int>(std::ceil(screen.x * factor - 1e-9)),
             static_cast<int>(std::ceil(screen.y * factor - 1e-9))};
}

void FitLabel(RECT& place, SIZE text, bool rightAligned, const RECT& bounds) {
  if (place.right - place.left < text.cx) {
    if (rightAligned) {
      place.left = std::max(bounds.left, place.right - text.cx);
    } else {
      place.right = std::min(bounds.right, place.left + text.cx);
    }
  }
  if (place.right - place.left < text.cx) {
    // Still short: use the whole width inside the bounds.
    place.left = bounds.left;
    place.right = bounds.right;
  }
  if (place.bottom - place.top < text.cy)
    place.bottom = std::min(bounds.bottom, place.top + text.cy);
}

}  // namespace korvane::ui
