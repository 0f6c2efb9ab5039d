// The execute-buffer render context of the rendering-rate test: windowed
// Direct3D at the level of the first interfaces, drawing one green triangle
// into an off-screen back buffer that each frame is copied onto the window.
#pragma once

#include "ddraw_uuids.h"

#include <wrl/client.h>

#include <functional>

namespace korvandd {

inline constexpr double kRateStartAngle = -180.0;
inline constexpr double kRateAngleStep = 0.04188790204786667;  // 2.4 degrees
inline constexpr HRESULT kNoSuitableDevice = static_cast<HRESULT>(0x887600FF);
// Restores of one frame before a surface that stays lost ends the pass.
inline constexpr int kRateSurfaceRestores = 8;

struct RateContext {
  template <class T>
  using ComPtr = Microsoft::WRL::ComPtr<T>;

  ComPtr<IDirectDraw> ddraw;
  ComPtr<IDirectDrawSurface> primary;
  ComPtr<IDirectDrawSurface> backBuffer;
  ComPtr<IDirectDrawSurface> zBuffer;
  ComPtr<IDirectDrawPalette> palette;  // 8-bit displays only
  ComPtr<IDirect3D> d3d;
  ComPtr<IDirect3DDevice> device;

  ComPtr<IDirect3DMaterial> backgroundMaterial;
  ComPtr<IDirect3DMaterial> triangleMaterial;
  ComPtr<IDirect3DLight> light;
  ComPtr<IDirect3DViewport> viewport;
  ComPtr<IDirect3DExecuteBuffer> executeBuffer;

  D3DMATRIXHANDLE worldHandle = 0, viewHandle = 0, projectionHandle = 0;
  D3DMATERIALHANDLE backgroundHandle = 0, triangleHandle = 0;

  RECT screenRect = {};  // the window's client area on the screen
  RECT sourceRect = {};  // (0, 0, width, height)
  int width = 0, height = 0;

  double angle = kRateStartAngle;  // radians
  D3DMATRIX worldMatrix = IdentityMatrix();
  D3DMATRIX viewMatrix = ViewMatrix();
  D3DMATRIX projectionMatrix = {};

  bool errorShown = false;
  bool failed = false;
  bool useSystemMemory = false;

  static D3DMATRIX IdentityMatrix();
  static D3DMATRIX ViewMatrix();  // identity moved 5 units away from the eye
};

// DirectDraw, Direct3D, the primary surface and the device choice. 0 or -1.
int InitRateContext(RateContext& context, HWND window, const RECT& screenRect);
// Makes (or keeps) the device, back buffer, z-buffer and scene for this size.
// Always 0: failures are shown, and leave the context without a device.
int SizeRateContext(RateContext& context, HWND window, int width, int height);
// The world turned by the current angle; the angle moves on one step.
HRESULT RotateRateWorld(RateContext& context);
// Draws one frame and copies it onto the window; restores lost surfaces. When
// they stay lost through every restore, the pass has failed: the device goes
// and the remaining frames draw nothing.
void RenderRateFrame(RateContext& context);
// One frame's drawing: while it answers DDERR_SURFACELOST, restore and draw
// again, at most kRateSurfaceRestores times; a failed restore or any other
// result ends it. Answers the last result (DDERR_SURFACELOST when the restores
// ran out).
HRESULT DrawRestoringLostSurfaces(const std::function<HRESULT()>& draw,
                                  const std::function<HRESULT()>& restore);
// Releases everything the context holds.
void ReleaseRateContext(RateContext& context);

// Shows a set-up failure once owned by the window; sets errorShown.
void ShowRateError(RateContext& context, HWND window, const char* text, HRESULT code);

}  // namespace korvandd
