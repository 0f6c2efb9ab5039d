// The GDI drawing kinds. Sizes are fixed so that the pixels of each call are
// known; positions move over the whole area so no call repeats the last one.
#include "gdi_draw_kinds.h"

#include <algorithm>
#include <cwchar>

#include "measure/stopwatch.h"
#include "unique_handle.h"

namespace kv98 {
namespace {

// Draws simple GDI shapes, blits and text into a target DC and reports how many pixels each call
// touches, so that a timed loop can turn the counts into a rate. TimeDrawKind calls one table
// entry's function with a rising step. The step picks the position through Place and the colour
// through ColourOf, so equal area sizes give the same sequence of calls. Functions that select a
// stock brush or pen put the previous object back before they return.
constexpr int kBox = 128;
constexpr double kPi = 3.14159265358979;

COLORREF ColourOf(unsigned step) {
  return RGB((step * 53) & 0xff, (step * 97) & 0xff, (step * 151) & 0xff);
}

// The multiplication wraps modulo 2^32 and scatters neighbouring steps; x and y use different high
// bits of the result. Ranges are held to at least 1, so a shape as large as the area lands at 0
// instead of dividing by zero. For a 640x480 area, a 128 box and step 1, x is 10368889 % 512 = 377
// and y is 2531 % 352 = 67.
POINT Place(const DrawTarget& t, unsigned step, int w, int h) {
  const unsigned mix = step * 2654435761u;
  const int xr = std::max(1, t.width - w), yr = std::max(1, t.height - h);
  return POINT{static_cast<LONG>((mix >> 8) % xr), static_cast<LONG>((mix >> 20) % yr)};
}

double SolidFill(const DrawTarget& t, unsigned step) {
  const POINT p = Place(t, step, kBox, kBox);
  SetDCBrushColor(t.dc, ColourOf(step));
  HGDIOBJ old = SelectObject(t.dc, GetStockObject(DC_BRUSH));
  PatBlt(t.dc, p.x, p.y, kBox, kBox, PATCOPY);
  SelectObject(t.dc, old);
  return kBox * kBox;
}

double PatternFill(const DrawTarget& t, unsigned step) {
  const POINT p = Place(t, step, kBox, kBox);
  const korvane::UniqueBrush brush(CreateHatchBrush(static_cast<int>(step % 6), ColourOf(step)));
  // A brush that could not be made counts no pixels, so undrawn work does not raise the rate.
  if (!brush) return 0;
  const RECT r{p.x, p.y, p.x + kBox, p.y + kBox};
  FillRect(t.dc, &r, brush.get());
  return kBox * kBox;
}

double ScreenBlit(const DrawTarget& t, unsigned step) {
  const POINT from = Place(t, step, kBox, kBox), to = Place(t, step + 7, kBox, kBox);
  BitBlt(t.dc, to.x, to.y, kBox, kBox, t.dc, from.x, from.y, SRCCOPY);
  return kBox * kBox;
}

double MemoryBlit(const DrawTarget& t, unsigned step) {
  const POINT p = Place(t, step, kSourceSide, kSourceSide);
  BitBlt(t.dc, p.x, p.y, kSourceSide, kSourceSide, t.source, 0, 0, SRCCOPY);
  return kSourceSide * kSourceSide;
}

double StretchBlit(const DrawTarget& t, unsigned step) {
  constexpr int kOut = 192;  // 1.5 x the source side
  const POINT p = Place(t, step, kOut, kOut);
  StretchBlt(t.dc, p.x, p.y, kOut, kOut, t.source, 0, 0, kSourceSide, kSourceSide, SRCCOPY);
  // Counts the destination pixels written, 192 x 192 = 36864, not the 16384 read from the source.
  return kOut * kOut;
}

double Line(const DrawTarget& t, unsigned step) {
  const POINT a = Place(t, step, 1, 1), b = Place(t, step + 3, 1, 1);
  SetDCPenColor(t.dc, ColourOf(step));
  HGDIOBJ old = SelectObject(t.dc, GetStockObject(DC_PEN));
  MoveToEx(t.dc, a.x, a.y, nullptr);
  LineTo(t.dc, b.x, b.y);
  SelectObject(t.dc, old);
  // A one-pixel line sets one pixel per step along its longer axis; the end
  // point is not drawn.
  return std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
}

double EllipseShape(const DrawTarget& t, unsigned step) {
  constexpr int kSide = 100;
  const POINT p = Place(t, step, kSide, kSide);
  SetDCBrushColor(t.dc, ColourOf(step));
  HGDIOBJ oldBrush = SelectObject(t.dc, GetStockObject(DC_BRUSH));
  // Without an outline pen only the interior is painted, and the count is taken from the circle's
  // area, about 7854 pixels for a side of 100.
  HGDIOBJ oldPen = SelectObject(t.dc, GetStockObject(NULL_PEN));
  Ellipse(t.dc, p.x, p.y, p.x + kSide, p.y + kSide);
  SelectObject(t.dc, oldPen);
  SelectObject(t.dc, oldBrush);
  return kPi / 4 * kSide * kSide;
}

double Text(const DrawTarget& t, unsigned step) {
  static const wchar_t kLine[] = L"Korvane 2D text drawing 0123456789";
  const int length = static_cast<int>(wcslen(kLine));
  SIZE extent{};
  if (!GetTextExtentPoint32W(t.dc, kLine, length, &extent)) return 0;
  const POINT p = Place(t, step, extent.cx, extent.cy);
  SetTextColor(t.dc, ColourOf(step));
  SetBkColor(t.dc, ColourOf(step + 1));
  // Opaque mode also paints the background behind the glyphs, which is why the whole text extent
  // is counted.
  SetBkMode(t.dc, OPAQUE);
  TextOutW(t.dc, p.x, p.y, kLine, length);
  return static_cast<double>(extent.cx) * extent.cy;
}

double PixelSet(const DrawTarget& t, unsigned step) {
  constexpr int kRun = 64;
  const POINT p = Place(t, step, kRun, 1);
  const COLORREF c = ColourOf(step);
  for (int i = 0; i < kRun; ++i) SetPixelV(t.dc, p.x + i, p.y, c);
  return kRun;
}

}  // namespace

// The order follows no index in this code, but the entry count must match kDrawKindCount: a
// missing entry would leave a null draw pointer.
const DrawKind kDrawKinds[kDrawKindCount] = {
    {L"Solid fills", SolidFill},
    {L"Pattern fills", PatternFill},
    {L"Screen to screen blits", ScreenBlit},
    {L"Memory to screen blits", MemoryBlit},
    {L"Stretch blits", StretchBlit},
    {L"Lines", Line},
    {L"Filled ellipses", EllipseShape},
    {L"Text", Text},
    {L"Pixels", PixelSet},
};

DrawRate TimeDrawKind(const DrawKind& kind, const DrawTarget& target, double seconds) {
  constexpr unsigned kBatch = 16;
  DrawRate rate;
  unsigned step = 0;
  // Empties GDI's batch first, so calls queued earlier are not charged to this run.
  GdiFlush();
  const kv98::measure::Stopwatch watch;
  do {
    // The step keeps rising across batches, and the clock is read once per 16 calls to keep its
    // cost small. At least one batch runs even when seconds is 0.
    for (unsigned i = 0; i < kBatch; ++i) rate.pixels += kind.draw(target, step++);
    GdiFlush();
    rate.seconds = watch.Seconds();
  } while (rate.seconds < seconds);
  return rate;
}

}  // namespace kv98
