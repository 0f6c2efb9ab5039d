// Texture surface size and pixel format choice.
#include "texture_format.h"

namespace korvandd {

namespace {

// Chooses a texture's size and pixel format from plain values, without calling the device. The
// format search keeps the device's own order and returns an index into the caller's array.
DWORD NextPowerOfTwo(DWORD value) {
  DWORD p = 1;
  while (p < value) p <<= 1;
  return p;
}

bool Usable(const DDPIXELFORMAT& f) {
  return (f.dwFlags & (DDPF_LUMINANCE | DDPF_BUMPLUMINANCE | DDPF_BUMPDUDV)) == 0;
}

}  // namespace

TextureSize TextureSurfaceSize(DWORD width, DWORD height, DWORD textureCaps) {
  TextureSize size{width, height};
  if (textureCaps & D3DPTEXTURECAPS_POW2) {
    size.width = NextPowerOfTwo(size.width);
    size.height = NextPowerOfTwo(size.height);
  }
  if (textureCaps & D3DPTEXTURECAPS_SQUAREONLY) {
    // Squaring comes after rounding, so the side remains a power of two: 300 x 200 becomes 512 x
    // 256, then 512 x 512.
    const DWORD side = size.width > size.height ? size.width : size.height;
    size.width = size.height = side;
  }
  return size;
}

int ChooseTextureFormat(const DDPIXELFORMAT* formats, size_t count, int bitmapBits) {
  if (bitmapBits <= 8) {
    for (size_t i = 0; i < count; ++i) {
      if (Usable(formats[i]) && (formats[i].dwFlags & DDPF_PALETTEINDEXED8)) {
        return static_cast<int>(i);
      }
    }
  }
  // Bitmaps of 8 bits or fewer also get here when no palette format was found.
  for (size_t i = 0; i < count; ++i) {
    const DDPIXELFORMAT& f = formats[i];
    if (Usable(f) && f.dwRGBBitCount == 16 && !(f.dwFlags & DDPF_FOURCC) &&
        !(f.dwFlags & DDPF_ALPHAPIXELS)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace korvandd
