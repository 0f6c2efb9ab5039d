// Twips and points to pixels at the screen's DPI.
#include "layout.h"

#include <cwchar>

namespace korvane::ui {

Dpi ScreenDpi() {
  const UniqueWindowDc dc = GetWindowDc(nullptr);
  Dpi dpi;
  if (dc) {
    dpi.x = GetDeviceCaps(dc.get(), LOGPIXELSX);
    dpi.y = GetDeviceCaps(dc.get(), LOGPIXELSY);
  }
  // A reading of 0 would make every converted size 0, so 96 replaces it, as it already stands when
  // no DC is given.
  if (dpi.x <= 0) dpi.x = 96;
  if (dpi.y <= 0) dpi.y = 96;
  return dpi;
}

int TwipsToPixelsX(int twips, Dpi dpi) { return MulDiv(twips, dpi.x, kTwipsPerInch); }
int TwipsToPixelsY(int twips, Dpi dpi) { return MulDiv(twips, dpi.y, kTwipsPerInch); }

RECT TwipsToPixels(const TwipRect& r, Dpi dpi) {
  const int left = TwipsToPixelsX(r.left, dpi);
  const int top = TwipsToPixelsY(r.top, dpi);
  // Sizes are rounded apart from positions, so equal widths stay equal anywhere: at 96 dpi, left
  // 120 and width 1215 give 8 and 8 + 81 = 89.
  return RECT{left, top, left + TwipsToPixelsX(r.width, dpi), top + TwipsToPixelsY(r.height, dpi)};
}

// Negative asks CreateFontW for character height, not cell height; 7200 is 72 points times 100, so
// 1350 at 96 dpi gives -18.
int FontHeight(int centiPoints, Dpi dpi) { return -MulDiv(centiPoints, dpi.y, 7200); }

UniqueFont CreateFormFont(const FontStyle& style, Dpi dpi) {
  return UniqueFont(CreateFontW(FontHeight(style.centiPoints, dpi), 0, 0, 0,
                                style.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, style.face));
}

SIZE MeasureText(HFONT font, const wchar_t* text) {
  SIZE size{0, 0};
  const UniqueWindowDc dc = GetWindowDc(nullptr);
  if (!dc) return size;
  // Declared after dc, so destroyed before it.
  SelectedObject select(dc.get(), font);
  if (!GetTextExtentPoint32W(dc.get(), text, static_cast<int>(wcslen(text)), &size)) {
    size = SIZE{0, 0};
  }
  return size;
}

}  // namespace korvane::ui
