// The palette of palette-based pixel formats, built from fed descriptors, and
// its 3-3-2 fix-up against the colours the platform reserves.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "rgb_palette.h"

namespace {

using korvangl::ExpandComponent;
using korvangl::MakePaletteRecord;
using korvangl::PaletteOf;

// Checks palettes made from hand-built pixel format descriptors against a second calculation of
// the same entries. Format fills a descriptor, DifferencesFromExpansion turns it into a palette
// record and collects the indices whose entry is not the plain ExpandComponent result, and the
// tests compare that set with the override tables. For the 8-bit 3-3-2 layout the set must match
// the overrides; for the other layouts tried it must be empty. The last test takes the reserved
// colours from Windows itself, so the tables are also held against the running system.
PIXELFORMATDESCRIPTOR Format(DWORD flags, BYTE bits, BYTE r, BYTE rs, BYTE g, BYTE gs, BYTE b,
                             BYTE bs) {
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | flags;
  pfd.cColorBits = bits;
  pfd.cRedBits = r;
  pfd.cRedShift = rs;
  pfd.cGreenBits = g;
  pfd.cGreenShift = gs;
  pfd.cBlueBits = b;
  pfd.cBlueShift = bs;
  return pfd;
}

// The flags count too, so an entry with the right colour but a non-zero peFlags is a difference,
// as the plain entry is built with flags 0.
bool Same(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue &&
         a.peFlags == b.peFlags;
}

// The entries of a fed format's palette against the plain expansion of each
// index: answers the indices where they differ.
std::set<int> DifferencesFromExpansion(const PIXELFORMATDESCRIPTOR& pfd, int* count) {
  std::set<int> differ;
  auto record = MakePaletteRecord(pfd);
  *count = record ? PaletteOf(record.get())->palNumEntries : 0;
  // A format without a palette gives count 0 and an empty set, so an empty set means nothing until
  // the caller has checked the count.
  if (!record) return differ;
  const LOGPALETTE* p = PaletteOf(record.get());
  EXPECT_EQ(p->palVersion, 0x300);
  for (int i = 0; i < p->palNumEntries; ++i) {
    PALETTEENTRY plain = {ExpandComponent(i, pfd.cRedBits, pfd.cRedShift),
                          ExpandComponent(i, pfd.cGreenBits, pfd.cGreenShift),
                          ExpandComponent(i, pfd.cBlueBits, pfd.cBlueShift), 0};
    if (!Same(p->palPalEntry[i], plain)) differ.insert(i);
  }
  return differ;
}

TEST(RgbPalette, The332LayoutGets256EntriesWithExactlyTheTwelveReplacements) {
  int count = 0;
  std::set<int> differ =
      DifferencesFromExpansion(Format(PFD_NEED_PALETTE, 8, 3, 0, 3, 3, 2, 6), &count);
  EXPECT_EQ(count, 256);
  EXPECT_EQ(differ.size(), 12u);
  auto record = MakePaletteRecord(Format(PFD_NEED_PALETTE, 8, 3, 0, 3, 3, 2, 6));
  ASSERT_TRUE(record);
  // The override tables are read from 1 to kOverrideCount inclusive. An override equal to the
  // plain colour would be missing from differ and fail here.
  for (int k = 1; k <= korvangl::kOverrideCount; ++k) {
    SCOPED_TRACE(k);
    const int index = korvangl::overrideIndex[k];
    EXPECT_TRUE(differ.count(index)) << "an override that changes nothing";
    EXPECT_TRUE(Same(PaletteOf(record.get())->palPalEntry[index], korvangl::overrideColour[k]));
  }
}

TEST(RgbPalette, OtherLayoutsAndFormatsWithoutAPaletteFlag) {
  // The 3-3-2 rows each miss one part of the fixed-up layout: the shifts, the colour depth or the
  // palette flag. Entries number 2 to the power of the colour bits, so 7 bits give 128, and index
  // 127 reaches blue level 1 of 3, which expands to 85.
  struct {
    const char* name;
    PIXELFORMATDESCRIPTOR pfd;
    int entries;  // 0: no palette
  } cases[] = {
      {"8-bit 2-3-3 at 0/2/5", Format(PFD_NEED_PALETTE, 8, 2, 0, 3, 2, 3, 5), 256},
      {"8-bit 3-3-2 with blue low", Format(PFD_NEED_PALETTE, 8, 3, 5, 3, 2, 2, 0), 256},
      {"8-bit 3-3-2 at 0/3/6 but 7 colour bits", Format(PFD_NEED_PALETTE, 7, 3, 0, 3, 3, 2, 6),
       128},
      {"4-bit 1-2-1", Format(PFD_NEED_PALETTE, 4, 1, 0, 2, 1, 1, 3), 16},
      {"16-bit 5-6-5", Format(0, 16, 5, 11, 6, 5, 5, 0), 0},
      {"24-bit 8-8-8", Format(0, 24, 8, 16, 8, 8, 8, 0), 0},
      {"32-bit 8-8-8", Format(0, 32, 8, 16, 8, 8, 8, 0), 0},
      {"8-bit 3-3-2 without the flag", Format(0, 8, 3, 0, 3, 3, 2, 6), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int count = -1;
    std::set<int> differ = DifferencesFromExpansion(c.pfd, &count);
    EXPECT_EQ(count, c.entries);
    EXPECT_TRUE(differ.empty()) << "the plain expanded palette";
  }
}

TEST(RgbPalette, ExpandComponentSpreadsLevelsEvenlyAndGivesZeroForOtherBitCounts) {
  EXPECT_EQ(ExpandComponent(0x01, 1, 0), 255);
  EXPECT_EQ(ExpandComponent(0x02, 1, 0), 0);
  EXPECT_EQ(ExpandComponent(0x0C, 2, 2), 255);
  EXPECT_EQ(ExpandComponent(0x08, 2, 2), 170);
  EXPECT_EQ(ExpandComponent(0x38, 3, 3), 255);
  EXPECT_EQ(ExpandComponent(0x18, 3, 3), 109);
  for (int bits = 1; bits <= 3; ++bits) {
    SCOPED_TRACE(bits);
    const int levels = 1 << bits;
    // Within 0.5 of the exact value means rounding to nearest: for 3 bits, level 2 is 510 / 7 =
    // 72.86, so 73 passes and a truncated 72 fails.
    for (int v = 0; v < levels; ++v) {
      EXPECT_NEAR(ExpandComponent(v, bits, 0), v * 255.0 / (levels - 1), 0.5);
    }
  }
  for (int bits : {0, 4, 5, 8}) {
    SCOPED_TRACE(bits);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(ExpandComponent(i, bits, 0), 0) << i;
  }
  // A component the format leaves out is 0 throughout the palette.
  auto record = MakePaletteRecord(Format(PFD_NEED_PALETTE, 8, 3, 0, 5, 3, 0, 8));
  ASSERT_TRUE(record);
  // Green has 5 bits, a count that ExpandComponent answers with 0, and blue has none, so both stay
  // 0 whatever the index.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(PaletteOf(record.get())->palPalEntry[i].peGreen, 0);
    EXPECT_EQ(PaletteOf(record.get())->palPalEntry[i].peBlue, 0);
  }
}

// The platform's default palette holds the colours it reserves in every
// palette; the fixed-up 3-3-2 palette holds each of them.
TEST(RgbPalette, The332PaletteHoldsEveryColourThePlatformReserves) {
  PALETTEENTRY reserved[20] = {};
  HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  ASSERT_EQ(GetPaletteEntries(stock, 0, 20, reserved), 20u);
  auto record = MakePaletteRecord(Format(PFD_NEED_PALETTE, 8, 3, 0, 3, 3, 2, 6));
  ASSERT_TRUE(record);
  std::set<std::tuple<int, int, int>> held, overrides;
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = PaletteOf(record.get())->palPalEntry[i];
    held.insert({e.peRed, e.peGreen, e.peBlue});
  }
  for (int k = 1; k <= korvangl::kOverrideCount; ++k) {
    const PALETTEENTRY& e = korvangl::overrideColour[k];
    overrides.insert({e.peRed, e.peGreen, e.peBlue});
  }
  std::set<std::tuple<int, int, int>> reservedSet;
  for (const PALETTEENTRY& r : reserved) {
    SCOPED_TRACE(testing::Message()
                 << int(r.peRed) << "," << int(r.peGreen) << "," << int(r.peBlue));
    reservedSet.insert({r.peRed, r.peGreen, r.peBlue});
    EXPECT_TRUE(held.count({r.peRed, r.peGreen, r.peBlue}));
  }
  // The other direction: an override must itself be a reserved colour. Reserved colours that are
  // not overrides have to be in the palette through the plain expansion.
  for (const auto& o : overrides) EXPECT_TRUE(reservedSet.count(o)) << "not a reserved colour";
  EXPECT_EQ(overrides.size(), 12u);
}

}  // namespace
