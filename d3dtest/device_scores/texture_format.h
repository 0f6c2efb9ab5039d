// How a texture surface is shaped for a device: its size by the device's
// texture rules and its pixel format from the formats the device offers.
#pragma once

#include "ddraw_uuids.h"

#include <cstddef>

namespace korvandd {

struct TextureSize {
  DWORD width, height;
};

// The bitmap's size rounded up to powers of two (D3DPTEXTURECAPS_POW2) and
// made square (D3DPTEXTURECAPS_SQUAREONLY) as the texture caps ask.
TextureSize TextureSurfaceSize(DWORD width, DWORD height, DWORD textureCaps);

// Index of the format to use for a bitmap of bitmapBits bits per pixel, or -1:
// the first 8-bit palette-indexed format for bitmaps of 8 bits or fewer, else
// the first 16-bit format without FourCC and alpha. Luminance and bump-map
// formats are never taken.
int ChooseTextureFormat(const DDPIXELFORMAT* formats, size_t count, int bitmapBits);

}  // namespace korvandd
