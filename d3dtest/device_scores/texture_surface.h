// Texture surfaces of the scene's containers, made for one 3D device.
#pragma once

#include "texture_container.h"

namespace korvandd {

// Makes the container's surface and texture for device and fills them from
// its bitmap. 0 or E_FAIL.
HRESULT CreateTextureSurface(TextureContainer& container, IDirect3DDevice3* device);
// Draws bitmap into surface through a system-memory copy (palette included
// for an 8-bit format). 0 also when no copy can be made: the texture stays
// unfilled then.
HRESULT CopyBitmapToSurface(IDirectDraw4* ddraw, IDirectDrawSurface4* surface, HBITMAP bitmap);

}  // namespace korvandd
