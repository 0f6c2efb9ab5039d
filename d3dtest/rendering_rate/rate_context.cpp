// The rendering-rate context's set-up, frames and release.
#include "rate_context.h"

#include "dd_module_state.h"
#include "ddraw_library.h"
#include "message_box.h"
#include "rate_device.h"
#include "rate_error.h"
#include "rate_scene.h"
#include "unique_handle.h"

namespace korvandd {

namespace {

// The 8-bit primary gets the system palette, with the static colours read-only
// and the others reserved for DirectDraw.
HRESULT AttachSystemPalette(RateContext& ctx) {
  PALETTEENTRY entries[256] = {};
  {
    const korvane::UniqueWindowDc screen = korvane::GetWindowDc(nullptr);
    if (!screen) return E_FAIL;
    GetSystemPaletteEntries(screen.get(), 0, 256, entries);
  }
  for (int i = 0; i < 256; ++i) {
    // Entries 0 to 9 and 246 to 255 are the 20 static colours; the 236 between them, 10 to 245,
    // are reserved.
    entries[i].peFlags = (i < 10 || i > 245) ? D3DPAL_READONLY : PC_RESERVED;
  }
  HRESULT hr = ctx.ddraw->CreatePalette(DDPCAPS_8BIT, entries, &ctx.palette, nullptr);
  if (FAILED(hr)) return hr;
  return ctx.primary->SetPalette(ctx.palette.Get());
}

HRESULT CreatePrimary(RateContext& ctx, HWND window) {
  DDSURFACEDESC sd = {};
  sd.dwSize = sizeof(sd);
  sd.dwFlags = DDSD_CAPS;
  sd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  HRESULT hr = ctx.ddraw->CreateSurface(&sd, &ctx.primary, nullptr);
  if (FAILED(hr)) return hr;

  // Under DDSCL_NORMAL the primary surface is the whole desktop, so the clipper limits copies to
  // the visible part of the window. The surface holds its own reference, so the local pointer may
  // go.
  Microsoft::WRL::ComPtr<IDirectDrawClipper> clipper;
  hr = ctx.ddraw->CreateClipper(0, &clipper, nullptr);
  if (FAILED(hr)) return hr;
  hr = clipper->SetHWnd(0, window);
  if (FAILED(hr)) return hr;
  hr = ctx.primary->SetClipper(clipper.Get());
  if (FAILED(hr)) return hr;

  DDPIXELFORMAT pf = {};
  pf.dwSize = sizeof(pf);
  hr = ctx.primary->GetPixelFormat(&pf);
  if (FAILED(hr)) return hr;
  if (pf.dwFlags & DDPF_PALETTEINDEXED8) return AttachSystemPalette(ctx);
  return S_OK;
}

HRESULT ChooseDevice(RateContext& ctx) {
  DDSURFACEDESC sd = {};
  sd.dwSize = sizeof(sd);
  HRESULT hr = ctx.primary->GetSurfaceDesc(&sd);
  if (FAILED(hr)) return hr;
  DWORD flag = DepthFlagForBits(sd.ddpfPixelFormat.dwRGBBitCount);
  DDState().displayDepthFlag = flag;
  return ChooseRateDevice(ctx.d3d.Get(), flag);
}

// Drops the scene first, then the device, then the surfaces it draws to. Resetting an empty
// pointer does nothing, so the device or a surface may be missing.
void ReleaseRateDevice(RateContext& ctx) {
  ReleaseRateScene(ctx);
  ctx.device.Reset();
  ctx.zBuffer.Reset();
  ctx.backBuffer.Reset();
}

// Clear, then the execute buffer between BeginScene and EndScene.
HRESULT RenderScene(RateContext& ctx) {
  D3DRECT area;
  area.x1 = ctx.sourceRect.left;
  area.y1 = ctx.sourceRect.top;
  area.x2 = ctx.sourceRect.right;
  area.y2 = ctx.sourceRect.bottom;
  HRESULT hr = ctx.viewport->Clear(1, &area, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
  if (FAILED(hr)) return hr;
  hr = ctx.device->BeginScene();
  if (FAILED(hr)) return hr;
  hr = ctx.device->Execute(ctx.executeBuffer.Get(), ctx.viewport.Get(), D3DEXECUTE_CLIPPED);
  // A begun scene must be ended even when Execute fails; the Execute failure is then the one
  // answered.
  HRESULT end = ctx.device->EndScene();
  return FAILED(hr) ? hr : end;
}

HRESULT RenderAndCopy(RateContext& ctx) {
  HRESULT hr = RenderScene(ctx);
  if (FAILED(hr)) return hr;
  // SizeRateContext gives both rectangles the same width and height, so the copy does not stretch.
  // DDBLT_WAIT keeps trying while the blitter is busy.
  return ctx.primary->Blt(&ctx.screenRect, ctx.backBuffer.Get(), &ctx.sourceRect, DDBLT_WAIT,
                          nullptr);
}

}  // namespace

D3DMATRIX RateContext::IdentityMatrix() {
  D3DMATRIX m = {};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

D3DMATRIX RateContext::ViewMatrix() {
  D3DMATRIX m = IdentityMatrix();
  // Direct3D multiplies row vectors, so _43 is the z translation: the origin lands at z = 5, in
  // front of the eye.
  m._43 = 5.0f;
  return m;
}

void ShowRateError(RateContext& ctx, HWND window, const char* text, HRESULT code) {
  // Set before the box opens, so a SizeRateContext call arriving while it is on screen returns at
  // once.
  ctx.errorShown = true;
  std::string message = FormatRateError(text, LoadRateErrorText(code).c_str(), code);
  testcommon::ShowMessageBox(window, message.c_str(), "", MB_OK);
}

// Returns 0, or -1 after showing the error. Interfaces made before a failure stay in ctx until it
// is released.
int InitRateContext(RateContext& ctx, HWND window, const RECT& screenRect) {
  ctx.screenRect = screenRect;

  HRESULT hr = CreateDirectDraw(nullptr, &ctx.ddraw);
  if (SUCCEEDED(hr)) hr = ctx.ddraw->SetCooperativeLevel(window, DDSCL_NORMAL);
  if (SUCCEEDED(hr)) hr = ctx.ddraw.As(&ctx.d3d);
  if (FAILED(hr)) {
    ShowRateError(ctx, window, "Could not initialize DirectDraw and Direct3D", hr);
    return -1;
  }
  hr = CreatePrimary(ctx, window);
  if (FAILED(hr)) {
    ShowRateError(ctx, window, "Could not create the primary surface", hr);
    return -1;
  }
  hr = ChooseDevice(ctx);
  if (FAILED(hr)) {
    ShowRateError(ctx, window, "Could not find a suitable Direct3D device", hr);
    return -1;
  }
  return 0;
}

// Returns 0 in every case; a failure shows in ctx.failed and ctx.errorShown.
int SizeRateContext(RateContext& ctx, HWND window, int width, int height) {
  if (ctx.errorShown || ctx.failed) return 0;
  ctx.width = width;
  ctx.height = height;
  ctx.screenRect.right = ctx.screenRect.left + width;
  ctx.screenRect.bottom = ctx.screenRect.top + height;
  ctx.sourceRect = {0, 0, width, height};

  if (ctx.device) {
    DDSURFACEDESC sd = {};
    sd.dwSize = sizeof(sd);
    HRESULT hr = ctx.backBuffer->GetSurfaceDesc(&sd);
    if (FAILED(hr)) {
      ShowRateError(ctx, window, "Could not get the size of the 3D surface", hr);
      ctx.failed = true;
      return 0;
    }
    // A back buffer that is large enough is kept and only the viewport changes: with 640 x 480, a
    // request for 400 x 300 reuses it, while 800 x 300 releases the device and falls through to
    // the full rebuild below.
    if (static_cast<int>(sd.dwWidth) < width || static_cast<int>(sd.dwHeight) < height) {
      ReleaseRateDevice(ctx);
    }
    if (ctx.device) {
      hr = SetRateViewport(ctx);
      if (FAILED(hr)) {
        ShowRateError(ctx, window, "Could not update the 3D viewport", hr);
        ctx.failed = true;
      }
      return 0;
    }
  }

  struct Step {
    HRESULT (*run)(RateContext&);
    const char* text;
  };
  // Run in this order, as the later steps work with the device made by the first; the first
  // failure ends the set-up.
  const Step steps[] = {
      {[](RateContext& c) { return CreateRateDevice(c, c.width, c.height); },
       "Could not (re)create the Direct3D device"},
      {CreateRateScene, "Could not (re)create the 3D scene"},
      {SetRateViewport, "Could not update the 3D viewport"},
  };
  for (const Step& step : steps) {
    HRESULT hr = step.run(ctx);
    if (FAILED(hr)) {
      ShowRateError(ctx, window, step.text, hr);
      ctx.failed = true;
      // A half-made device would be drawn with; the pass draws nothing instead.
      ReleaseRateDevice(ctx);
      return 0;
    }
  }
  return 0;
}

HRESULT RotateRateWorld(RateContext& ctx) {
  if (!ctx.device) return S_OK;
  // The angle is advanced after use, so the first frame shows the starting angle. The execute
  // buffer names the matrix by handle, so setting a new one turns the triangle without refilling
  // the buffer.
  ctx.worldMatrix = RateWorldRotation(ctx.angle);
  ctx.angle += kRateAngleStep;
  return ctx.device->SetMatrix(ctx.worldHandle, &ctx.worldMatrix);
}

// Draws once, then again after each successful restore, so at most kRateSurfaceRestores + 1 times.
// A result other than DDERR_SURFACELOST ends the loop, and a failed restore is answered without
// another draw.
HRESULT DrawRestoringLostSurfaces(const std::function<HRESULT()>& draw,
                                  const std::function<HRESULT()>& restore) {
  HRESULT hr = draw();
  // A restore that succeeds while the draw still finds the surface lost (the
  // display taken by another program) would otherwise spin here for good.
  for (int restores = 0; hr == DDERR_SURFACELOST && restores < kRateSurfaceRestores; ++restores) {
    hr = restore();
    if (FAILED(hr)) return hr;
    hr = draw();
  }
  return hr;
}

void RenderRateFrame(RateContext& ctx) {
  if (!ctx.device) return;
  // Failures of a frame are not reported: the next frame tries again.
  HRESULT hr = DrawRestoringLostSurfaces([&ctx] { return RenderAndCopy(ctx); },
                                         [&ctx] {
                                           // Stops at the first surface that cannot be restored.
                                           // Restoring brings back the memory, not the picture,
                                           // which is why the whole frame is drawn again
                                           // afterwards.
                                           HRESULT r = ctx.primary->Restore();
                                           if (SUCCEEDED(r) && ctx.zBuffer)
                                             r = ctx.zBuffer->Restore();
                                           if (SUCCEEDED(r)) r = ctx.backBuffer->Restore();
                                           return r;
                                         });
  // Surfaces that stay lost however often they are restored: no frame of this
  // pass can be drawn, so it counts as a pass without a device (rate 0).
  if (hr == DDERR_SURFACELOST) {
    // Without a device, later frames and rotations do nothing, and the failed flag keeps
    // SizeRateContext from building a new one.
    ctx.failed = true;
    ReleaseRateDevice(ctx);
  }
}

// Releases in the reverse of the order of creation, ending with DirectDraw itself.
void ReleaseRateContext(RateContext& ctx) {
  ReleaseRateDevice(ctx);
  ctx.palette.Reset();
  ctx.primary.Reset();
  ctx.d3d.Reset();
  ctx.ddraw.Reset();
}

}  // namespace korvandd
