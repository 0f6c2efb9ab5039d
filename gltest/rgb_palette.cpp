// Palette building for palette-based pixel formats.
#include "rgb_palette.h"

#include <cstddef>
#include <new>

#include "gl_module_state.h"

namespace korvangl {

const uint8_t expand1[2] = {0, 255};
const uint8_t expand2[4] = {0, 85, 170, 255};
const uint8_t expand3[8] = {0, 36, 73, 109, 146, 182, 219, 255};

// The other eight reserved colours (black, white and the six full-intensity
// primaries and secondaries) are 3-3-2 entries already.
const int32_t overrideIndex[kOverrideCount + 1] = {0,   4,   32,  36,  128, 132, 156,
                                                   160, 164, 173, 181, 245, 247};
const PALETTEENTRY overrideColour[kOverrideCount + 1] = {
    {0, 0, 0, 0},        //
    {128, 0, 0, 0},      // 4: dark red
    {0, 128, 0, 0},      // 32: dark green
    {128, 128, 0, 0},    // 36: dark yellow
    {0, 0, 128, 0},      // 128: dark blue
    {128, 0, 128, 0},    // 132: dark magenta
    {128, 128, 128, 0},  // 156: dark grey
    {0, 128, 128, 0},    // 160: dark cyan
    {160, 160, 164, 0},  // 164: medium grey
    {192, 192, 192, 0},  // 173: light grey
    {192, 220, 192, 0},  // 181: pale green
    {166, 202, 240, 0},  // 245: pale blue
    {255, 251, 240, 0},  // 247: cream
};

namespace {

// A logical palette counts its entries in 16 bits, and palette-based
// formats have at most 8 colour bits.
constexpr int kMaxPaletteBits = 8;

bool IsRgb332(const PIXELFORMATDESCRIPTOR& pfd) {
  return pfd.cColorBits == 8 && pfd.cRedBits == 3 && pfd.cRedShift == 0 && pfd.cGreenBits == 3 &&
         pfd.cGreenShift == 3 && pfd.cBlueBits == 2 && pfd.cBlueShift == 6;
}

}  // namespace

uint8_t ExpandComponent(int index, int bits, int shift) {
  int v = index >> shift;
  switch (bits) {
    case 1:
      return expand1[v & 1];
    case 2:
      return expand2[v & 3];
    case 3:
      return expand3[v & 7];
    default:
      return 0;
  }
}

std::unique_ptr<BYTE[]> MakePaletteRecord(const PIXELFORMATDESCRIPTOR& pfd) {
  if (!(pfd.dwFlags & PFD_NEED_PALETTE)) return nullptr;
  if (pfd.cColorBits > kMaxPaletteBits) return nullptr;
  const int count = 1 << pfd.cColorBits;
  const size_t size = offsetof(LOGPALETTE, palPalEntry) + count * sizeof(PALETTEENTRY);
  std::unique_ptr<BYTE[]> record(new (std::nothrow) BYTE[size]);
  if (!record) return nullptr;
  LOGPALETTE* palette = PaletteOf(record.get());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  for (int i = 0; i < count; ++i) {
    PALETTEENTRY& e = palette->palPalEntry[i];
    e.peRed = ExpandComponent(i, pfd.cRedBits, pfd.cRedShift);
    e.peGreen = ExpandComponent(i, pfd.cGreenBits, pfd.cGreenShift);
    e.peBlue = ExpandComponent(i, pfd.cBlueBits, pfd.cBlueShift);
    e.peFlags = 0;
  }
  if (IsRgb332(pfd)) {
    for (int k = 1; k <= kOverrideCount; ++k) {
      palette->palPalEntry[overrideIndex[k]] = overrideColour[k];
    }
  }
  return record;
}

void BuildRgbPalette(HDC dc) {
  KorvanGLState& gl = GLState();
  if (gl.paletteRecord) return;
  PIXELFORMATDESCRIPTOR pfd = {};
  int format = GetPixelFormat(dc);
  if (format == 0 || DescribePixelFormat(dc, format, sizeof(pfd), &pfd) == 0) return;
  gl.paletteRecord = MakePaletteRecord(pfd);
  if (!gl.paletteRecord) return;
  gl.palette.reset(CreatePalette(PaletteOf(gl.paletteRecord.get())));
  if (!gl.palette) return;
  SelectPalette(dc, gl.palette.get(), FALSE);
  RealizePalette(dc);
}

}  // namespace korvangl
