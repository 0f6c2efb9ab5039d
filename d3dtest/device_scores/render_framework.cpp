// Set-up, presenting and release of the full-screen rendering frame.
#include "render_framework.h"

#include "ddraw_library.h"

namespace korvandd {

namespace {

using Microsoft::WRL::ComPtr;

// Builds a full-screen DirectDraw and Direct3D frame, presents it and takes it down again. SetUp
// runs the steps in a fixed order: DirectDraw and its cooperative level, the device search, the
// display mode and surfaces, then the 3D device and its viewport. Each step stores its results in
// RenderFramework for the next, and the first failure ends the chain with its code.
// InitializeFramework then calls DestroyFramework, which undoes just what the filled pointers and
// modeChanged show was done.
struct ZBufferSearch {
  DWORD wantedFlags;
  DDPIXELFORMAT found;
  bool any = false;
};

// Keeps the latest format whose flags match exactly and stops at the first 16-bit one. Matches of
// 32, 16 and 24 bits end with 16; matches of 24 and 32 bits leave 32, the last one seen. A depth
// format with stencil does not match a plain z-buffer request.
HRESULT CALLBACK ChooseZBufferFormat(DDPIXELFORMAT* format, void* context) {
  auto* search = static_cast<ZBufferSearch*>(context);
  if (!format) return D3DENUMRET_CANCEL;
  if (format->dwFlags != search->wantedFlags) return D3DENUMRET_OK;
  search->found = *format;
  search->any = true;
  return format->dwZBufferBitDepth == 16 ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
}

// A failure of the surface steps: out of video memory goes back as it is.
HRESULT SurfaceFailure(HRESULT hr, HRESULT code) {
  return hr == DDERR_OUTOFVIDEOMEMORY ? hr : code;
}

HRESULT OpenDirectDraw(RenderFramework& fw, const DriverInfo& driver, HWND window, DWORD flags) {
  GUID guid = driver.guid;
  ComPtr<IDirectDraw> first;
  if (FAILED(CreateDirectDraw(driver.hasGuid ? &guid : nullptr, &first))) {
    return kFrameworkNoDirectDraw;
  }
  if (FAILED(first.As(&fw.ddraw))) return kFrameworkNoDirectDraw;
  first.Reset();

  DWORD level =
      fw.fullscreen ? (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT) : DDSCL_NORMAL;
  // DDSCL_FPUSETUP is the default and the flag opts out. It tells DirectDraw that the thread keeps
  // the floating-point state Direct3D wants, so it need not be switched around calls.
  if (!(flags & kFrameworkNoFpuSetup)) level |= DDSCL_FPUSETUP;
  // This has to come before the mode change and the surfaces: DirectDraw creates no surface until
  // a cooperative level is set.
  if (FAILED(fw.ddraw->SetCooperativeLevel(window, level))) return kFrameworkNoCooperativeLevel;
  fw.exclusive = fw.fullscreen;
  return S_OK;
}

HRESULT FindDirect3DDevice(RenderFramework& fw, const DeviceInfo& device, DWORD flags) {
  if (FAILED(fw.ddraw.As(&fw.d3d))) return kFrameworkNoDirect3D;
  D3DFINDDEVICESEARCH search = {};
  search.dwSize = sizeof(search);
  search.dwFlags = D3DFDS_GUID;
  search.guid = device.guid;
  D3DFINDDEVICERESULT result = {};
  result.dwSize = sizeof(result);
  if (FAILED(fw.d3d->FindDevice(&search, &result))) return kFrameworkNoDirect3D;
  // Non-zero flags in the hardware description mark a hardware device. Otherwise the software
  // description is used and a z-buffer would belong in system memory.
  if (result.ddHwDesc.dwFlags != 0) {
    fw.zBufferMemory = DDSCAPS_VIDEOMEMORY;
    fw.deviceDesc = result.ddHwDesc;
  } else {
    fw.zBufferMemory = DDSCAPS_SYSTEMMEMORY;
    fw.deviceDesc = result.ddSwDesc;
  }

  ZBufferSearch z = {};
  z.wantedFlags = (flags & kFrameworkStencil) ? (DDPF_ZBUFFER | DDPF_STENCILBUFFER) : DDPF_ZBUFFER;
  GUID guid = device.guid;
  // An enumeration that succeeds without a match also counts as a failure. The format is required
  // even though no z-buffer is made, so a device offering no matching depth format is refused.
  if (FAILED(fw.d3d->EnumZBufferFormats(guid, ChooseZBufferFormat, &z)) || !z.any) {
    return kFrameworkNoZBuffer;
  }
  fw.zBufferFormat = z.found;
  return S_OK;
}

HRESULT CreateFullScreenSurfaces(RenderFramework& fw, const ModeInfo& mode, DWORD flags) {
  const DDSURFACEDESC2& m = mode.desc;
  fw.width = m.dwWidth;
  fw.height = m.dwHeight;
  fw.viewportRect = {0, 0, static_cast<LONG>(fw.width), static_cast<LONG>(fw.height)};
  fw.screenRect = fw.viewportRect;

  const DWORD bits = m.ddpfPixelFormat.dwRGBBitCount;
  // 320 x 200 at 8 bits exists both as a standard VGA mode and as a Mode X one; the flag picks the
  // VGA one.
  const DWORD vga =
      (m.dwWidth == 320 && m.dwHeight == 200 && bits == 8) ? DDSDM_STANDARDVGAMODE : 0;
  if (FAILED(fw.ddraw->SetDisplayMode(m.dwWidth, m.dwHeight, bits, m.dwRefreshRate, vga))) {
    return kFrameworkBadDisplayMode;
  }
  // Set straight after the switch, so that a failure in any later step still makes
  // DestroyFramework put the desktop's mode back.
  fw.modeChanged = true;

  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  // DDSCAPS_3DDEVICE is needed because the primary, or the back buffer created with it, becomes
  // the render target of the 3D device.
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE;
  // The count, FLIP and COMPLEX belong together: they make the primary and one back buffer as a
  // single flipping chain.
  if (flags & kFrameworkBackBuffer) {
    desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
  }
  HRESULT hr = fw.ddraw->CreateSurface(&desc, &fw.primary, nullptr);
  if (FAILED(hr)) return SurfaceFailure(hr, kFrameworkNoPrimary);

  if (flags & kFrameworkBackBuffer) {
    DDSCAPS2 caps = {};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    // The back buffer was created along with the primary, so it is fetched here; the call adds a
    // reference that DestroyFramework gives back.
    hr = fw.primary->GetAttachedSurface(&caps, &fw.backBuffer);
    if (FAILED(hr)) return SurfaceFailure(hr, kFrameworkNoBackBuffer);
    fw.renderTarget = fw.backBuffer;
  } else {
    fw.renderTarget = fw.primary;
  }
  return S_OK;
}

HRESULT Create3DDevice(RenderFramework& fw, const DeviceInfo& device) {
  DDSURFACEDESC2 current = {};
  current.dwSize = sizeof(current);
  if (FAILED(fw.ddraw->GetDisplayMode(&current))) return kFrameworkNo3DDevice;
  // Checks the mode actually in force after the switch. 8 bits or fewer gives
  // kFrameworkNeeds16Bit, 16 bits goes on.
  if (current.ddpfPixelFormat.dwRGBBitCount <= 8) return kFrameworkNeeds16Bit;
  GUID guid = device.guid;
  if (FAILED(fw.d3d->CreateDevice(guid, fw.renderTarget.Get(), &fw.device, nullptr))) {
    return kFrameworkNo3DDevice;
  }

  D3DVIEWPORT2 data = {};
  data.dwSize = sizeof(data);
  data.dwX = 0;
  data.dwY = 0;
  data.dwWidth = fw.width;
  data.dwHeight = fw.height;
  // The clip volume runs from -1 to 1 in x and y, with y upwards, and from 0 to 1 in z. This is
  // the range SetProjectionMatrix maps to.
  data.dvClipX = -1.0f;
  data.dvClipY = 1.0f;
  data.dvClipWidth = 2.0f;
  data.dvClipHeight = 2.0f;
  data.dvMinZ = 0.0f;
  data.dvMaxZ = 1.0f;
  // The order matters: a viewport must be added to the device before its data can be set or it can
  // be made current. The first failure skips the calls after it.
  if (FAILED(fw.d3d->CreateViewport(&fw.viewport, nullptr)) ||
      FAILED(fw.device->AddViewport(fw.viewport.Get())) ||
      FAILED(fw.viewport->SetViewport2(&data)) ||
      FAILED(fw.device->SetCurrentViewport(fw.viewport.Get()))) {
    return kFrameworkNoViewport;
  }
  return S_OK;
}

HRESULT SetUp(RenderFramework& fw, HWND window, const DriverInfo& driver, const DeviceInfo* device,
              const ModeInfo* mode, DWORD flags) {
  HRESULT hr = OpenDirectDraw(fw, driver, window, flags);
  if (FAILED(hr)) return hr;
  if (device) {
    hr = FindDirect3DDevice(fw, *device, flags);
    if (FAILED(hr)) return hr;
  }
  // Only the full-screen variant is used; a windowed frame would need a
  // clipper and an off-screen back buffer, which this module never makes.
  if (!fw.fullscreen) return kFrameworkNoPrimary;
  // mode is not null here: InitializeFramework refuses full screen without one, and a windowed
  // frame has already returned.
  hr = CreateFullScreenSurfaces(fw, *mode, flags);
  if (FAILED(hr)) return hr;
  if (!device) return S_OK;
  if (flags & kFrameworkZBuffer) return kFrameworkNoZBuffer;  // never asked for here
  return Create3DDevice(fw, *device);
}

// Releases the last reference held here; answers whether others remain.
template <class T>
bool ReleaseLeavingOthers(Microsoft::WRL::ComPtr<T>& p) {
  if (!p) return false;
  // Detach empties the pointer without releasing, so the count from this one Release tells whether
  // somebody else still holds the object.
  return p.Detach()->Release() != 0;
}

}  // namespace

HRESULT InitializeFramework(RenderFramework& fw, HWND window, const DriverInfo& driver,
                            const DeviceInfo* device, const ModeInfo* mode, DWORD flags) {
  const bool fullscreen = (flags & kFrameworkFullScreen) != 0;
  // Refused before fw is touched, so there is nothing to destroy on this path.
  if (!window || (fullscreen && !mode)) return E_INVALIDARG;
  fw.window = window;
  fw.fullscreen = fullscreen;
  const HRESULT hr = SetUp(fw, window, driver, device, mode, flags);
  if (SUCCEEDED(hr)) return S_OK;
  // The result of the clean-up is dropped on purpose of the order here: the caller gets the code
  // of the step that failed.
  DestroyFramework(fw);
  return hr == E_FAIL ? kFrameworkGeneric : hr;
}

// Releases users before what they use: viewport, device, surfaces, Direct3D and finally
// DirectDraw. Null members are skipped, so it also serves a half-built frame, and a second call
// answers S_OK.
HRESULT DestroyFramework(RenderFramework& fw) {
  fw.viewport.Reset();
  const bool deviceLeft = ReleaseLeavingOthers(fw.device);
  // Our reference to the attached back buffer goes first; the flipping chain
  // itself goes with the primary.
  fw.renderTarget.Reset();
  fw.zBuffer.Reset();
  fw.backBuffer.Reset();
  fw.primary.Reset();
  fw.d3d.Reset();
  bool ddrawLeft = false;
  if (fw.ddraw) {
    // The desktop gets its own mode back whatever way the run ended.
    if (fw.modeChanged && FAILED(fw.ddraw->RestoreDisplayMode())) {
      OutputDebugStringA("KorvanDD: RestoreDisplayMode failed\r\n");
    }
    // Comes after the mode is restored, while the exclusive level is still held. It uses
    // fw.window, so the window has to outlive the framework.
    if (FAILED(fw.ddraw->SetCooperativeLevel(fw.window, DDSCL_NORMAL))) {
      OutputDebugStringA("KorvanDD: SetCooperativeLevel(DDSCL_NORMAL) failed\r\n");
    }
    ddrawLeft = ReleaseLeavingOthers(fw.ddraw);
  }
  fw.modeChanged = false;
  fw.exclusive = false;
  return (deviceLeft || ddrawLeft) ? kFrameworkNonZeroRefCount : S_OK;
}

// Without a back buffer the drawing went straight to the primary, so there is just its lost state
// to report. The result of a flip goes back to the caller, which looks for DDERR_SURFACELOST.
HRESULT ShowFrame(RenderFramework& fw, bool nullDeviceMode) {
  if (!fw.primary) return kFrameworkNoPrimaryToShow;
  if (!fw.backBuffer) return fw.primary->IsLost();
  if (nullDeviceMode) return S_OK;
  if (fw.fullscreen) return fw.primary->Flip(nullptr, DDFLIP_WAIT);
  return fw.primary->Blt(&fw.screenRect, fw.backBuffer.Get(), &fw.viewportRect, DDBLT_WAIT,
                         nullptr);
}

void RestoreFrameworkSurfaces(RenderFramework& fw) {
  // The primary comes first because restoring it also restores the back buffer of its chain.
  // Restore brings back the memory, not the picture.
  IDirectDrawSurface4* surfaces[] = {fw.primary.Get(), fw.backBuffer.Get(), fw.zBuffer.Get()};
  for (IDirectDrawSurface4* s : surfaces) {
    if (s && s->IsLost() == DDERR_SURFACELOST && FAILED(s->Restore())) {
      OutputDebugStringA("KorvanDD: a lost surface could not be restored\r\n");
    }
  }
}

}  // namespace korvandd
