// The logical palette of a palette-based pixel format: every index split into
// its red, green and blue bits and each spread over 0 .. 255, with the 3-3-2
// layout fixed up to agree with the colours the platform reserves.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

namespace korvangl {

// Levels of a 1-, 2- and 3-bit component, evenly spread from 0 to 255.
extern const uint8_t expand1[2];
extern const uint8_t expand2[4];
extern const uint8_t expand3[8];

// The 3-3-2 fix-up: entry k (1 .. 12; 0 is unused) writes overrideColour[k]
// at overrideIndex[k]. The colours are the twelve reserved colours that no
// 3-3-2 entry matches; each goes to the nearest entry not already holding a
// reserved colour.
inline constexpr int kOverrideCount = 12;
extern const int32_t overrideIndex[kOverrideCount + 1];
extern const PALETTEENTRY overrideColour[kOverrideCount + 1];

// The intensity of the component with bits bits at shift shift of index;
// 0 for a bit count other than 1, 2 or 3.
uint8_t ExpandComponent(int index, int bits, int shift);

// The logical-palette record (a LOGPALETTE header, version 0x300, and its
// entries) for a format described by pfd; null when the format needs no
// palette or the record cannot be allocated.
std::unique_ptr<BYTE[]> MakePaletteRecord(const PIXELFORMATDESCRIPTOR& pfd);

// The record's header and entries.
inline LOGPALETTE* PaletteOf(BYTE* record) { return reinterpret_cast<LOGPALETTE*>(record); }

// Builds paletteRecord and palette for dc's current format when it needs a
// palette, selects and realises it; does nothing when the record exists.
void BuildRgbPalette(HDC dc);

}  // namespace korvangl
