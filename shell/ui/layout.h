// Form geometry and fonts: control rectangles are given in twips (1440 to the
// inch) and fonts in points, both turned into pixels with the screen's real
// pixels per inch, so the forms keep their proportions at any DPI.
#pragma once

#include <windows.h>

#include "unique_handle.h"

namespace korvane::ui {

constexpr int kTwipsPerInch = 1440;

struct TwipRect {
  int left, top, width, height;
};

struct Dpi {
  int x = 96;
  int y = 96;
};

// The screen's pixels per inch (the program is DPI-aware, so this is real).
Dpi ScreenDpi();

int TwipsToPixelsX(int twips, Dpi dpi);
int TwipsToPixelsY(int twips, Dpi dpi);
// Left, top, width and height converted one by one, as a window rectangle.
RECT TwipsToPixels(const TwipRect& r, Dpi dpi);

// A font by face, size in hundredths of a point (13.5 pt = 1350) and weight.
struct FontStyle {
  const wchar_t* face;
  int centiPoints;
  bool bold;
};

inline constexpr FontStyle kMsSansSerif825{L"MS Sans Serif", 825, false};

// Character height for the size: -(points x dpi / 72), rounded.
int FontHeight(int centiPoints, Dpi dpi);
UniqueFont CreateFormFont(const FontStyle& style, Dpi dpi);

// Extent of one line of text in a font, in pixels.
SIZE MeasureText(HFONT font, const wchar_t* text);

}  // namespace korvane::ui
