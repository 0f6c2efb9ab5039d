// The texture list: containers by name, their bitmaps and their surfaces.
#include "texture_container.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "test_window.h"
#include "texture_surface.h"

namespace korvandd {

namespace {

// Keeps a module-wide list of named textures whose bitmaps are loaded once and whose surfaces come
// and go with the 3D device. AddTexture loads the bitmap, from the module's resource or from a
// file that FindMediaFile locates, and makes no surface. RestoreTextures then makes the surfaces
// for a device, and until it has succeeded for a container GetTexture gives null. ReleaseTextures
// drops the device objects and leaves the bitmaps for the next RestoreTextures.
bool CanRead(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Writes path just for a readable candidate, so failed attempts leave the caller's buffer as it
// was.
bool Accept(const char* candidate, char (&path)[MAX_PATH]) {
  if (!CanRead(candidate)) return false;
  std::snprintf(path, sizeof(path), "%s", candidate);
  return true;
}

}  // namespace

TextureList& Textures() {
  static TextureList list;
  return list;
}

TextureContainer* FindTexture(const char* name) {
  for (auto& container : Textures()) {
    if (_stricmp(container->name, name) == 0) return container.get();
  }
  return nullptr;
}

// The pointer is borrowed, without an added reference; RestoreTextures and ReleaseTextures drop
// the container's own reference.
IDirect3DTexture2* GetTexture(const char* name) {
  TextureContainer* container = FindTexture(name);
  return container ? container->texture.Get() : nullptr;
}

HRESULT AddTexture(const char* name, DWORD stage) {
  // A known name keeps its first stage; the stage passed here is then ignored.
  if (FindTexture(name)) return S_OK;
  std::unique_ptr<TextureContainer> container(new (std::nothrow) TextureContainer);
  if (!container) return E_OUTOFMEMORY;
  std::snprintf(container->name, sizeof(container->name), "%s", name);
  container->stage = stage;
  if (FAILED(LoadTextureBitmap(*container))) return E_FAIL;
  TextureList& list = Textures();
  list.insert(list.begin(), std::move(container));
  return S_OK;
}

HRESULT LoadTextureBitmap(TextureContainer& container) {
  const char* extension = std::strrchr(container.name, '.');
  if (!extension) return E_NOTIMPL;

  // The resource is tried first under one fixed id, whatever the container's name. A DIB section
  // keeps the bitmap's own depth and colour table, which the surface code reads later.
  HANDLE image = LoadImageA(testcommon::ModuleInstance(), MAKEINTRESOURCEA(kTextureBitmapResource),
                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (image) {
    container.bitmap.reset(static_cast<HBITMAP>(image));
    return S_OK;
  }

  char path[MAX_PATH] = {};
  if (FAILED(FindMediaFile(container.name, "MEDIA\\", path))) return kMediaNotFound;
  // Checked after the search, so a missing file of another type gives kMediaNotFound and an
  // existing one E_NOTIMPL.
  if (_stricmp(extension, ".bmp") != 0) return E_NOTIMPL;
  image = LoadImageA(GetModuleHandleA(nullptr), path, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (!image) {
    image = LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  }
  if (!image) return kMediaNotFound;
  container.bitmap.reset(static_cast<HBITMAP>(image));
  return S_OK;
}

HRESULT FindMediaFile(const char* name, const char* subfolder, char (&path)[MAX_PATH]) {
  char candidate[MAX_PATH] = {};
  if (Accept(name, path)) return S_OK;

  const char* d3dPath = std::getenv("D3DPATH");
  if (d3dPath) {
    std::snprintf(candidate, sizeof(candidate), "%s\\%s", d3dPath, name);
    if (Accept(candidate, path)) return S_OK;
  }

  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DirectX", 0, KEY_READ, &opened) !=
      ERROR_SUCCESS) {
    return kMediaNotFound;
  }
  const korvane::UniqueRegistryKey key(opened);
  char samples[512] = {};
  // The byte held back stays zero and ends the string even if the registry value was stored
  // without a terminator.
  DWORD size = sizeof(samples) - 1;
  DWORD type = 0;
  const LONG read = RegQueryValueExA(key.get(), "DX6SDK Samples Path", nullptr, &type,
                                     reinterpret_cast<BYTE*>(samples), &size);
  if (read != ERROR_SUCCESS || type != REG_SZ) return kMediaNotFound;

  std::snprintf(candidate, sizeof(candidate), "%s\\D3DIM\\Media\\%s", samples, name);
  if (Accept(candidate, path)) return S_OK;
  // No separator is added between subfolder and name, so subfolder must bring its own trailing
  // backslash, as "MEDIA\\" does.
  std::snprintf(candidate, sizeof(candidate), "%s\\%s%s", samples, subfolder, name);
  if (Accept(candidate, path)) return S_OK;
  return kMediaNotFound;
}

HRESULT RestoreTextures(IDirect3DDevice3* device) {
  for (auto& container : Textures()) {
    container->texture.Reset();
    container->surface.Reset();
    if (FAILED(CreateTextureSurface(*container, device))) {
      container->texture.Reset();
      container->surface.Reset();
    }
  }
  return S_OK;
}

void ReleaseTextures() {
  for (auto& container : Textures()) {
    container->texture.Reset();
    container->surface.Reset();
  }
}

}  // namespace korvandd
