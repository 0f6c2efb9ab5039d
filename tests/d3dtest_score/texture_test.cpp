// Texture containers, the embedded image and the surface shape and format
// choice for a device.
#include <gtest/gtest.h>

#include <vector>

#include "device_scores/texture_container.h"
#include "device_scores/texture_format.h"

namespace {

// Checks how textures are chosen, sized, stored and found. The format and size tests run tables of
// arguments through one function each. The container tests share the list behind Textures():
// AddTexture fills it, FindTexture and Textures read it back, and the fixture empties it around
// each test. The file lookup depends on the environment and the disk, so its test makes a temp
// file, points D3DPATH at its folder and undoes both.
DDPIXELFORMAT Format(DWORD flags, DWORD bits, DWORD fourCC = 0) {
  DDPIXELFORMAT f = {};
  f.dwSize = sizeof(f);
  f.dwFlags = flags;
  f.dwRGBBitCount = bits;
  f.dwFourCC = fourCC;
  return f;
}

TEST(TextureFormat, PalettedFirstForEightBitImagesElseSixteenBitRgbWithoutAlpha) {
  const std::vector<DDPIXELFORMAT> full = {
      Format(DDPF_RGB | DDPF_ALPHAPIXELS, 16),
      Format(DDPF_LUMINANCE | DDPF_PALETTEINDEXED8, 8),
      Format(DDPF_FOURCC | DDPF_RGB, 16, MAKEFOURCC('U', 'Y', 'V', 'Y')),
      Format(DDPF_RGB, 32),
      Format(DDPF_RGB, 16),
      Format(DDPF_PALETTEINDEXED8 | DDPF_RGB, 8),
      Format(DDPF_RGB, 16)};
  // Both shorter lists are prefixes, so an index means the same entry in all three: five entries
  // drop the paletted one at 5, four also drop the plain 16-bit one at 4. Entry 6 repeats entry 4,
  // so wanting 4 shows that the first match wins.
  const std::vector<DDPIXELFORMAT> noPalette(full.begin(), full.begin() + 5);
  const std::vector<DDPIXELFORMAT> alphaOnly(full.begin(), full.begin() + 4);
  struct {
    const char* name;
    const std::vector<DDPIXELFORMAT>& formats;
    int bits;
    int want;
  } cases[] = {
      {"8-bit image: the first paletted format that is no luminance", full, 8, 5},
      {"4-bit image too", full, 4, 5},
      {"24-bit image: 16-bit RGB without alpha or FourCC", full, 24, 4},
      {"no paletted format: 16-bit RGB", noPalette, 8, 4},
      {"nothing fits", alphaOnly, 8, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(korvandd::ChooseTextureFormat(c.formats.data(), c.formats.size(), c.bits), c.want);
  }
}

TEST(TextureFormat, SurfaceSizeFollowsPowerOfTwoAndSquareRules) {
  const DWORD pow2 = D3DPTEXTURECAPS_POW2, square = D3DPTEXTURECAPS_SQUAREONLY;
  struct {
    DWORD w, h, caps, wantW, wantH;
  } cases[] = {
      {64, 64, pow2 | square, 64, 64},    {100, 30, 0, 100, 30},
      {100, 30, pow2, 128, 32},           {100, 30, square, 100, 100},
      {100, 30, pow2 | square, 128, 128},
  };
  // 100x30 becomes 128x32 when each side is rounded up alone, 100x100 when the shorter side grows
  // to the longer, and 128x128 under both rules. A side that is already a power of two stays, as
  // 64 does.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " caps " << c.caps);
    const korvandd::TextureSize s = korvandd::TextureSurfaceSize(c.w, c.h, c.caps);
    EXPECT_EQ(s.width, c.wantW);
    EXPECT_EQ(s.height, c.wantH);
  }
}

class TextureList : public ::testing::Test {
 protected:
  // The list outlives a test, so entries left behind would change the sizes and positions checked
  // here.
  void SetUp() override { korvandd::Textures().clear(); }
  void TearDown() override { korvandd::Textures().clear(); }
};

TEST_F(TextureList, OneContainerPerNameWhateverTheCaseNewestFirst) {
  ASSERT_EQ(korvandd::AddTexture("terrain.bmp", 0), S_OK);
  ASSERT_EQ(korvandd::AddTexture("TERRAIN.BMP", 0), S_OK);
  ASSERT_EQ(korvandd::Textures().size(), 1u);
  ASSERT_EQ(korvandd::AddTexture("sky.png", 1), S_OK) << "the embedded image serves any name";
  ASSERT_EQ(korvandd::Textures().size(), 2u);
  EXPECT_STREQ(korvandd::Textures()[0]->name, "sky.png");
  EXPECT_EQ(korvandd::FindTexture("Terrain.Bmp"), korvandd::Textures()[1].get());
  EXPECT_EQ(korvandd::GetTexture("terrain.bmp"), nullptr) << "no surface before a device";
  EXPECT_EQ(korvandd::FindTexture("other.bmp"), nullptr);
}

TEST_F(TextureList, ANameWithoutExtensionIsRefusedEvenThoughTheImageWouldLoad) {
  korvandd::TextureContainer c;
  std::snprintf(c.name, sizeof(c.name), "terrain");
  EXPECT_EQ(korvandd::LoadTextureBitmap(c), E_NOTIMPL);
  EXPECT_FALSE(c.bitmap);
  EXPECT_EQ(korvandd::AddTexture("terrain", 0), E_FAIL);
  EXPECT_TRUE(korvandd::Textures().empty());
}

TEST_F(TextureList, TheEmbeddedImageIsThe64x64PalettizedRamp) {
  ASSERT_EQ(korvandd::AddTexture("terrain.bmp", 0), S_OK);
  HBITMAP bitmap = korvandd::FindTexture("terrain.bmp")->bitmap.get();
  DIBSECTION dib = {};
  // GetObject fills a whole DIBSECTION only for a DIB section; for another bitmap it returns the
  // smaller size of a BITMAP, and there would be no header to check.
  ASSERT_EQ(GetObjectA(bitmap, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
  EXPECT_EQ(dib.dsBm.bmWidth, 64);
  EXPECT_EQ(dib.dsBm.bmHeight, 64);
  EXPECT_EQ(dib.dsBm.bmBitsPixel, 8);
  EXPECT_GT(dib.dsBmih.biHeight, 0) << "stored bottom-up";

  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RGBQUAD table[256] = {};
  EXPECT_EQ(GetDIBColorTable(dc, 0, 256, table), 256u);
  struct {
    int row;
    COLORREF want;
  } rows[] = {{0, RGB(244, 244, 244)}, {2, RGB(244, 244, 244)}, {33, RGB(64, 192, 8)},
              {34, RGB(64, 192, 8)},   {53, RGB(24, 16, 252)},  {63, RGB(24, 16, 252)}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(GetPixel(dc, 0, r.row), r.want);
    EXPECT_EQ(GetPixel(dc, 63, r.row), r.want);
  }
  // Green is brightest at rows 33 and 34; rows 3 to 9 mix two shades.
  for (int row = 13; row < 37; ++row) {
    // The top rows are left out because their grey has green 244, above the 192 of rows 33 and 34.
    EXPECT_LE(GetGValue(GetPixel(dc, 0, row)), 192) << row;
  }
  EXPECT_NE(GetPixel(dc, 0, 5), GetPixel(dc, 1, 5));
  // The container still owns the bitmap, so it is taken out of the DC before the DC goes and is
  // not deleted here.
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST(MediaFile, FoundByNameThenUnderD3DPath) {
  char path[MAX_PATH] = "unchanged";
  EXPECT_EQ(korvandd::FindMediaFile("no-such-texture.bmp", "MEDIA\\", path),
            korvandd::kMediaNotFound);

  char folder[MAX_PATH] = {};
  ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
  // GetTempPath ends its result with a backslash, so this path holds two in a row; the comparison
  // below therefore expects the lookup to add its own backslash between folder and name.
  std::string file = std::string(folder) + "\\korvane-media-test.bmp";
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  SetEnvironmentVariableA("D3DPATH", folder);
  _putenv_s("D3DPATH", folder);
  EXPECT_EQ(korvandd::FindMediaFile("korvane-media-test.bmp", "MEDIA\\", path), S_OK);
  EXPECT_EQ(std::string(path), file);
  _putenv_s("D3DPATH", "");
  std::remove(file.c_str());
}

}  // namespace
