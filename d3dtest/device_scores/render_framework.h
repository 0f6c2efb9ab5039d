// The full-screen DirectX 6 rendering frame of the device score test:
// DirectDraw, a flipping primary with one back buffer, the 3D device and its
// viewport, set up for one driver, device and display mode.
#pragma once

#include "ddraw_uuids.h"

#include <wrl/client.h>

#include "device_list.h"

namespace korvandd {

// Framework result codes; FrameworkErrorText gives their texts.
inline constexpr HRESULT kFrameworkGeneric = static_cast<HRESULT>(0x82000000);
inline constexpr HRESULT kFrameworkNoDirectDraw = static_cast<HRESULT>(0x82000001);
inline constexpr HRESULT kFrameworkNoCooperativeLevel = static_cast<HRESULT>(0x82000002);
inline constexpr HRESULT kFrameworkNoDirect3D = static_cast<HRESULT>(0x82000003);
inline constexpr HRESULT kFrameworkNo3DDevice = static_cast<HRESULT>(0x82000004);
inline constexpr HRESULT kFrameworkNoZBuffer = static_cast<HRESULT>(0x82000005);
inline constexpr HRESULT kFrameworkNoViewport = static_cast<HRESULT>(0x82000006);
inline constexpr HRESULT kFrameworkNoPrimary = static_cast<HRESULT>(0x82000007);
inline constexpr HRESULT kFrameworkNoClipper = static_cast<HRESULT>(0x82000008);
inline constexpr HRESULT kFrameworkBadDisplayMode = static_cast<HRESULT>(0x82000009);
inline constexpr HRESULT kFrameworkNoBackBuffer = static_cast<HRESULT>(0x8200000A);
inline constexpr HRESULT kFrameworkNonZeroRefCount = static_cast<HRESULT>(0x8200000B);
inline constexpr HRESULT kFrameworkNoRenderTarget = static_cast<HRESULT>(0x8200000C);
inline constexpr HRESULT kFrameworkNeeds16Bit = static_cast<HRESULT>(0x8200000D);
inline constexpr HRESULT kFrameworkNoPrimaryToShow = static_cast<HRESULT>(0x8200000E);

// Flags of InitializeFramework.
inline constexpr DWORD kFrameworkFullScreen = 1;
inline constexpr DWORD kFrameworkBackBuffer = 2;
inline constexpr DWORD kFrameworkZBuffer = 4;
inline constexpr DWORD kFrameworkStencil = 8;
inline constexpr DWORD kFrameworkNoFpuSetup = 16;

struct RenderFramework {
  template <class T>
  using ComPtr = Microsoft::WRL::ComPtr<T>;

  HWND window = nullptr;
  bool fullscreen = false;
  DWORD width = 0, height = 0;
  RECT viewportRect = {};
  RECT screenRect = {};

  ComPtr<IDirectDraw4> ddraw;
  ComPtr<IDirect3D3> d3d;
  ComPtr<IDirect3DDevice3> device;
  ComPtr<IDirect3DViewport3> viewport;
  ComPtr<IDirectDrawSurface4> primary;
  ComPtr<IDirectDrawSurface4> backBuffer;
  ComPtr<IDirectDrawSurface4> renderTarget;  // the back buffer, or the primary without one
  ComPtr<IDirectDrawSurface4> zBuffer;       // never made by this module

  D3DDEVICEDESC deviceDesc = {};
  DDPIXELFORMAT zBufferFormat = {};
  DWORD zBufferMemory = 0;   // DDSCAPS_VIDEOMEMORY or DDSCAPS_SYSTEMMEMORY
  bool exclusive = false;    // the cooperative level is full-screen exclusive
  bool modeChanged = false;  // SetDisplayMode succeeded: the mode is put back on release
};

// Sets up framework on the driver (and device, when given) in mode. 0 or a
// framework code; on failure the framework is destroyed again.
HRESULT InitializeFramework(RenderFramework& framework, HWND window, const DriverInfo& driver,
                            const DeviceInfo* device, const ModeInfo* mode, DWORD flags);
// Releases everything, puts the display mode and the cooperative level back.
// 0, or kFrameworkNonZeroRefCount when the device or DirectDraw lived on.
HRESULT DestroyFramework(RenderFramework& framework);
// Presents the back buffer (nothing in null-device mode).
HRESULT ShowFrame(RenderFramework& framework, bool nullDeviceMode);
// Restores each of the primary, back buffer and z-buffer that is lost.
void RestoreFrameworkSurfaces(RenderFramework& framework);

}  // namespace korvandd
