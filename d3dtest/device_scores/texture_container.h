// Named textures of the device score scene: each container loads its bitmap
// once and makes its texture surface for the current 3D device.
#pragma once

#include "ddraw_uuids.h"

#include <wrl/client.h>

#include <memory>
#include <vector>

#include "korvandd_resources.h"
#include "unique_handle.h"

namespace korvandd {

inline constexpr HRESULT kMediaNotFound = static_cast<HRESULT>(0x887600FF);
inline constexpr int kTextureBitmapResource = IDB_TERRAIN;

struct TextureContainer {
  char name[80] = {};  // compared without regard to case
  DWORD stage = 0;
  korvane::UniqueBitmap bitmap;
  Microsoft::WRL::ComPtr<IDirectDrawSurface4> surface;
  Microsoft::WRL::ComPtr<IDirect3DTexture2> texture;
};

// Newest first; lives as long as the module.
using TextureList = std::vector<std::unique_ptr<TextureContainer>>;
TextureList& Textures();

// 0 (also when the name is known already), E_OUTOFMEMORY, or E_FAIL when the
// bitmap cannot be loaded.
HRESULT AddTexture(const char* name, DWORD stage);
TextureContainer* FindTexture(const char* name);
// The texture of that name, or null when it has no surface.
IDirect3DTexture2* GetTexture(const char* name);
// Every container's surface made again for device. Always 0: a texture that
// cannot be made leaves its container without a surface.
HRESULT RestoreTextures(IDirect3DDevice3* device);
// Every container's surface and texture released; the bitmaps stay.
void ReleaseTextures();

// The embedded bitmap, or the media file of the container's name. 0,
// E_NOTIMPL (no extension, or not a .bmp file) or kMediaNotFound.
HRESULT LoadTextureBitmap(TextureContainer& container);
// The first readable of: name, %D3DPATH%\name, the samples path's media
// folder, the samples path with subfolder. 0 or kMediaNotFound.
HRESULT FindMediaFile(const char* name, const char* subfolder, char (&path)[MAX_PATH]);

}  // namespace korvandd
