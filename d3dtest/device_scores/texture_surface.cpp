// Texture surface creation and filling from a device-independent bitmap.
#include "texture_surface.h"

#include "texture_format.h"
#include "unique_handle.h"

namespace korvandd {

namespace {

using Microsoft::WRL::ComPtr;

// Up to this many texture formats are looked at; devices list a dozen or so.
constexpr size_t kMaxFormats = 64;

// Makes a managed texture surface for one container and fills it from the container's bitmap.
// CreateTextureSurface reaches DirectDraw through the device's render target, takes size and
// format from the device's caps and format list, and creates the surface. CopyBitmapToSurface then
// draws the bitmap with GDI into a system-memory copy and blits that to the texture. Failures
// before the copy stage give E_FAIL, while those inside it still count as success.
struct FormatList {
  DDPIXELFORMAT formats[kMaxFormats];
  size_t count = 0;
};

HRESULT CALLBACK CollectFormat(DDPIXELFORMAT* format, void* context) {
  auto* list = static_cast<FormatList*>(context);
  // Stops the enumeration once the array is full; the formats gathered so far are still used.
  if (!format || list->count >= kMaxFormats) return D3DENUMRET_CANCEL;
  list->formats[list->count++] = *format;
  return D3DENUMRET_OK;
}

HRESULT SetBothPalettes(IDirectDrawSurface4* a, IDirectDrawSurface4* b, IDirectDrawPalette* p) {
  HRESULT hr = a->SetPalette(p);
  if (SUCCEEDED(hr)) hr = b->SetPalette(p);
  return hr;
}

}  // namespace

HRESULT CreateTextureSurface(TextureContainer& container, IDirect3DDevice3* device) {
  if (!device || !container.bitmap) return E_FAIL;
  ComPtr<IDirectDrawSurface4> target;
  if (FAILED(device->GetRenderTarget(&target))) return E_FAIL;
  ComPtr<IUnknown> ddrawUnknown;
  if (FAILED(target->GetDDInterface(reinterpret_cast<void**>(ddrawUnknown.GetAddressOf())))) {
    return E_FAIL;
  }
  ComPtr<IDirectDraw4> ddraw;
  if (FAILED(ddrawUnknown.As(&ddraw))) return E_FAIL;

  D3DDEVICEDESC hardware = {}, software = {};
  // DirectX structures carry their size, and GetCaps rejects a description whose dwSize is not
  // set.
  hardware.dwSize = software.dwSize = sizeof(D3DDEVICEDESC);
  if (FAILED(device->GetCaps(&hardware, &software))) return E_FAIL;
  // A software device leaves the hardware description's flags at zero, so its limits are read from
  // the software one.
  const D3DDEVICEDESC& caps = hardware.dwFlags ? hardware : software;

  BITMAP info = {};
  if (!GetObjectA(container.bitmap.get(), sizeof(info), &info)) return E_FAIL;
  const TextureSize size =
      TextureSurfaceSize(static_cast<DWORD>(info.bmWidth), static_cast<DWORD>(info.bmHeight),
                         caps.dpcTriCaps.dwTextureCaps);

  FormatList list;
  if (FAILED(device->EnumTextureFormats(CollectFormat, &list))) return E_FAIL;
  const int chosen = ChooseTextureFormat(list.formats, list.count, info.bmBitsPixel);
  if (chosen < 0) return E_FAIL;

  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE;
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  // Direct3D's texture manager decides when the texture is in video memory, so no memory type is
  // asked for.
  desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
  desc.dwTextureStage = container.stage;
  desc.dwWidth = size.width;
  desc.dwHeight = size.height;
  desc.ddpfPixelFormat = list.formats[chosen];

  ComPtr<IDirectDrawSurface4> surface;
  if (FAILED(ddraw->CreateSurface(&desc, &surface, nullptr))) return E_FAIL;
  ComPtr<IDirect3DTexture2> texture;
  if (FAILED(surface.As(&texture))) return E_FAIL;
  // The container is changed after both interfaces have been obtained; an earlier failure leaves
  // it as it was.
  container.surface = surface;
  container.texture = texture;
  return CopyBitmapToSurface(ddraw.Get(), surface.Get(), container.bitmap.get());
}

HRESULT CopyBitmapToSurface(IDirectDraw4* ddraw, IDirectDrawSurface4* surface, HBITMAP bitmap) {
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof(desc);
  if (FAILED(surface->GetSurfaceDesc(&desc))) return S_OK;
  BITMAP info = {};
  if (!GetObjectA(bitmap, sizeof(info), &info)) return S_OK;

  // The copy has the bitmap's size, so GDI draws it one to one, and the texture's pixel format, so
  // the later Blt stretches without converting.
  DDSURFACEDESC2 copyDesc = {};
  copyDesc.dwSize = sizeof(copyDesc);
  copyDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  copyDesc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
  copyDesc.dwWidth = static_cast<DWORD>(info.bmWidth);
  copyDesc.dwHeight = static_cast<DWORD>(info.bmHeight);
  copyDesc.ddpfPixelFormat = desc.ddpfPixelFormat;
  ComPtr<IDirectDrawSurface4> copy;
  if (FAILED(ddraw->CreateSurface(&copyDesc, &copy, nullptr))) return S_OK;

  const korvane::UniqueMemoryDc source(CreateCompatibleDC(nullptr));
  if (!source) return S_OK;
  // Declared after source and therefore destroyed before it, while the DC still exists.
  const korvane::SelectedObject selected(source.get(), bitmap);

  const bool paletted = (desc.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8) != 0;
  ComPtr<IDirectDrawPalette> palette;
  PALETTEENTRY entries[256] = {};
  if (paletted) {
    RGBQUAD table[256] = {};
    // Reads the colours of the DIB section selected into source, so the selection must come first.
    // Entries beyond the returned count stay black.
    const UINT used = GetDIBColorTable(source.get(), 0, 256, table);
    for (UINT i = 0; i < used; ++i) {
      entries[i].peRed = table[i].rgbRed;
      entries[i].peGreen = table[i].rgbGreen;
      entries[i].peBlue = table[i].rgbBlue;
    }
    // Both surfaces need the palette before GDI draws, since colours are matched to its entries.
    // If either refuses it, palette becomes null and the block after the Blt is skipped.
    if (FAILED(ddraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr)) ||
        FAILED(SetBothPalettes(copy.Get(), surface, palette.Get()))) {
      palette.Reset();
    }
  }

  HDC surfaceDc = nullptr;
  if (SUCCEEDED(copy->GetDC(&surfaceDc))) {
    BitBlt(surfaceDc, 0, 0, info.bmWidth, info.bmHeight, source.get(), 0, 0, SRCCOPY);
    // The DC keeps the copy locked, so it has to be given back before the Blt can read from it.
    copy->ReleaseDC(surfaceDc);
  }
  // The texture may be larger than the bitmap (power-of-two or square rules);
  // the copy is stretched over the whole of it.
  HRESULT hr = surface->Blt(nullptr, copy.Get(), nullptr, DDBLT_WAIT, nullptr);
  (void)hr;  // an unfilled texture still draws; nothing to report
  if (palette) {
    palette->SetEntries(0, 0, 256, entries);
    SetBothPalettes(copy.Get(), surface, palette.Get());
  }
  return S_OK;
}

}  // namespace korvandd
