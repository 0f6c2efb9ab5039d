// The execute-buffer render context against Wine's DirectDraw and Direct3D on
// Xvfb: set-up, the triangle in the back buffer frame by frame, release.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "dd_module_state.h"
#include "ddraw_library.h"
#include "rate_test_support.h"
#include "rendering_rate/execute_buffer.h"
#include "rendering_rate/rate_context.h"
#include "rendering_rate/rate_device.h"
#include "test_module_state.h"
#include "test_window.h"

namespace {

using korvandd::RateContext;
using testcommon::TestState;

// Drives the render context through set-up, sizing, rotation, drawing and release on a real
// window, and judges the outcome from surface descriptions, pixels and recorded message boxes. The
// fixture creates the window and works out its client area in screen coordinates, which
// InitRateContext needs before SizeRateContext can build the device. Each frame then calls
// RotateRateWorld before RenderRateFrame. Failure paths are checked too: no device for a depth,
// and a desktop switched to 8 bits per pixel.
struct Rgb {
  unsigned r, g, b;
};

// Scales a colour field to 0..255 so that 16- and 32-bit pixels can share the same thresholds.
// With mask 0x07E0 the shift is 5 and the maximum 63, so a field of 32 becomes 32 * 255 / 63 =
// 129.
unsigned Channel(DWORD pixel, DWORD mask) {
  // An empty mask has no set bit, so the search below would never find its end.
  if (!mask) return 0;
  unsigned shift = 0;
  while (!(mask & (1u << shift))) ++shift;
  DWORD value = (pixel & mask) >> shift;
  DWORD max = mask >> shift;
  return static_cast<unsigned>(value * 255 / max);
}

// Reads one pixel of a 16- or 32-bit surface; false for other formats.
bool ReadPixel(IDirectDrawSurface* surface, int x, int y, Rgb* out) {
  DDSURFACEDESC sd = {};
  sd.dwSize = sizeof(sd);
  HRESULT hr = surface->Lock(nullptr, &sd, DDLOCK_WAIT | DDLOCK_READONLY, nullptr);
  EXPECT_EQ(hr, DD_OK);
  if (FAILED(hr)) return false;
  // The pitch counts bytes and can be larger than the visible width, so the row is found in bytes
  // before the cast to pixels.
  const auto* row = static_cast<const BYTE*>(sd.lpSurface) + y * sd.lPitch;
  const DDPIXELFORMAT& pf = sd.ddpfPixelFormat;
  DWORD pixel = 0;
  bool known = true;
  if (pf.dwRGBBitCount == 32) {
    pixel = reinterpret_cast<const DWORD*>(row)[x];
  } else if (pf.dwRGBBitCount == 16) {
    pixel = reinterpret_cast<const WORD*>(row)[x];
  } else {
    known = false;
  }
  // Unlocks for unknown formats as well, since a surface left locked would block later drawing.
  // The masks used below live in the local description, not in the surface memory, so they can
  // still be read.
  EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
  *out = {Channel(pixel, pf.dwRBitMask), Channel(pixel, pf.dwGBitMask),
          Channel(pixel, pf.dwBBitMask)};
  return known;
}

class RateContextOnWine : public testing::Test {
 protected:
  void SetUp() override {
    ddrender_test::ResetAllState();
    testcommon::CreateTestWindow("Korvane Direct3D Test");
    window_ = TestState().testWindowHandle;
    // A fatal failure here keeps the test body from running without a window.
    ASSERT_NE(window_, nullptr);
    RECT client = TestState().clientRect;
    POINT origin = {0, 0};
    // Client coordinates start at 0,0, so the screen position of that origin is the offset for the
    // whole rectangle, and right and bottom serve directly as width and height.
    ClientToScreen(window_, &origin);
    screen_ = client;
    OffsetRect(&screen_, origin.x, origin.y);
    width_ = client.right;
    height_ = client.bottom;
  }
  void TearDown() override { ddrender_test::ResetAllState(); }

  HWND window_ = nullptr;
  RECT screen_ = {};
  int width_ = 0, height_ = 0;
  // As a member it exists before SetUp and until after TearDown, so boxes shown during window
  // creation are recorded too.
  ddrender_test::MessageRecorder messages_;
};

TEST_F(RateContextOnWine, DrawsTheTriangleOnlyWhenItFacesTheViewer) {
  RateContext ctx;
  ASSERT_EQ(korvandd::InitRateContext(ctx, window_, screen_), 0);
  ASSERT_EQ(korvandd::SizeRateContext(ctx, window_, width_, height_), 0);
  // The message after the assertion is evaluated only on failure, when the list has at least one
  // entry.
  ASSERT_TRUE(messages_.shown().empty()) << messages_.shown()[0].text;
  ASSERT_TRUE(ctx.device) << "Wine offers a device for the desktop depth";
  EXPECT_TRUE(korvandd::DDState().rateDevice.found);
  EXPECT_FALSE(ctx.errorShown);
  EXPECT_FALSE(ctx.failed);
  EXPECT_EQ(ctx.screenRect.left, screen_.left);
  EXPECT_EQ(ctx.screenRect.right, screen_.left + width_);
  EXPECT_EQ(ctx.screenRect.bottom, screen_.top + height_);
  EXPECT_EQ(ctx.sourceRect.right, width_);
  EXPECT_EQ(ctx.sourceRect.bottom, height_);
  EXPECT_TRUE(ctx.viewport && ctx.executeBuffer && ctx.light && ctx.triangleMaterial);
  EXPECT_NE(ctx.worldHandle, 0u);
  EXPECT_NE(ctx.triangleHandle, 0u);

  DDSURFACEDESC sd = {};
  sd.dwSize = sizeof(sd);
  ASSERT_EQ(ctx.backBuffer->GetSurfaceDesc(&sd), DD_OK);
  EXPECT_EQ(static_cast<int>(sd.dwWidth), width_);
  EXPECT_EQ(static_cast<int>(sd.dwHeight), height_);

  // The execute buffer holds the scene's bytes with the context's handles.
  D3DEXECUTEBUFFERDESC eb = {};
  eb.dwSize = sizeof(eb);
  ASSERT_EQ(ctx.executeBuffer->Lock(&eb), D3D_OK);
  korvandd::ExecuteHandles handles;
  handles.world = ctx.worldHandle;
  handles.view = ctx.viewHandle;
  handles.projection = ctx.projectionHandle;
  handles.triangleMaterial = ctx.triangleHandle;
  const korvandd::ExecuteBufferBytes expected = korvandd::BuildExecuteBuffer(handles);
  // The 208 bytes are 96 for three 32-byte vertices plus 112 of instructions. The buffer may be
  // allocated larger, hence the lower bound.
  EXPECT_GE(eb.dwBufferSize, 208u);
  EXPECT_EQ(std::memcmp(eb.lpData, expected.data(), expected.size()), 0);
  ASSERT_EQ(ctx.executeBuffer->Unlock(), D3D_OK);
  D3DEXECUTEDATA data = {};
  data.dwSize = sizeof(data);
  ASSERT_EQ(ctx.executeBuffer->GetExecuteData(&data), D3D_OK);
  EXPECT_EQ(data.dwVertexCount, 3u);
  EXPECT_EQ(data.dwInstructionOffset, 96u);
  EXPECT_EQ(data.dwInstructionLength, 112u);

  // Frames 1 .. 140 take the angle from -180 radians on; the triangle faces
  // the viewer while the cosine of its angle is positive.
  int shown = 0, hidden = 0;
  // Cosine is negative at -180 radians (about -0.6), and a step is about 1/150 of a turn. The
  // triangle is therefore hidden until about frame 60, shown until about frame 135 and then hidden
  // again, which puts both cases within 140 frames.
  for (int frame = 1; frame <= 140; ++frame) {
    // Read before rotating: RotateRateWorld applies the current angle and then advances it, so
    // this is the angle the frame is drawn with.
    double angle = ctx.angle;
    EXPECT_NEAR(angle, -180.0 + (frame - 1) * 0.04188790204786667, 1e-9);
    ASSERT_EQ(korvandd::RotateRateWorld(ctx), D3D_OK);
    korvandd::RenderRateFrame(ctx);
    double facing = std::cos(angle);
    if (std::fabs(facing) < 0.2) continue;  // edge-on: too thin to judge
    Rgb p = {};
    if (!ReadPixel(ctx.backBuffer.Get(), width_ / 2, height_ / 2, &p)) {
      GTEST_SKIP() << "back buffer in a format this test does not read";
    }
    SCOPED_TRACE(testing::Message() << "frame " << frame << " angle " << angle << " pixel " << p.r
                                    << "," << p.g << "," << p.b);
    if (facing > 0) {
      ++shown;
      // Wine 8 leaves a light given as a first-version D3DLIGHT inactive (it
      // looks for D3DLIGHT_ACTIVE past the structure's end), so the triangle
      // shows its ambient green only: 0.4 x the ambient 0x80, about 51.
      EXPECT_GT(p.g, 0x28u);
      EXPECT_GT(p.g, p.r + 0x20);
      EXPECT_GT(p.g, p.b + 0x20);
    } else {
      ++hidden;
      EXPECT_LT(p.r + p.g + p.b, 0x18u) << "culled: the black background";
    }
  }
  // Without these minimums the loop could pass with nearly every frame skipped as edge-on, or with
  // a triangle that never turns.
  EXPECT_GT(shown, 20);
  EXPECT_GT(hidden, 20);
  EXPECT_TRUE(messages_.shown().empty());

  // Wine-test style: nothing else keeps DirectDraw alive after the release.
  IDirectDraw* ddraw = ctx.ddraw.Get();
  // This extra reference keeps the object alive through the release, so the final Release can
  // return the count. Zero means that the context dropped all of its own references and that no
  // surface or device still holds one.
  ddraw->AddRef();
  korvandd::ReleaseRateContext(ctx);
  EXPECT_FALSE(ctx.device || ctx.backBuffer || ctx.zBuffer || ctx.primary || ctx.d3d ||
               ctx.viewport || ctx.executeBuffer);
  EXPECT_EQ(ddraw->Release(), 0u);
}

TEST_F(RateContextOnWine, ResizingKeepsABigEnoughDevice) {
  RateContext ctx;
  ASSERT_EQ(korvandd::InitRateContext(ctx, window_, screen_), 0);
  korvandd::SizeRateContext(ctx, window_, width_, height_);
  ASSERT_TRUE(ctx.device);
  // Kept only to compare identity; it adds no reference.
  IDirect3DDevice* device = ctx.device.Get();
  korvandd::SizeRateContext(ctx, window_, width_ / 2, height_ / 2);
  EXPECT_EQ(ctx.device.Get(), device) << "a smaller size keeps the device";
  EXPECT_EQ(ctx.sourceRect.right, width_ / 2);
  // Ten pixels wider than the existing back buffer, so the old surfaces can no longer hold the
  // picture.
  korvandd::SizeRateContext(ctx, window_, width_ + 10, height_);
  ASSERT_TRUE(ctx.device);
  DDSURFACEDESC sd = {};
  sd.dwSize = sizeof(sd);
  ASSERT_EQ(ctx.backBuffer->GetSurfaceDesc(&sd), DD_OK);
  EXPECT_EQ(static_cast<int>(sd.dwWidth), width_ + 10) << "a larger size makes a new one";
  // Drawing once shows that the rebuilt device has a working scene, since a failed frame would
  // show a message.
  korvandd::RenderRateFrame(ctx);
  EXPECT_TRUE(messages_.shown().empty());
  korvandd::ReleaseRateContext(ctx);
}

TEST_F(RateContextOnWine, NoDeviceForTheDepthIsReportedOnceAndDrawsNothing) {
  RateContext ctx;
  // Builds only DirectDraw and Direct3D by hand, so the search for a device can be made to fail
  // without depending on the desktop's depth.
  ASSERT_EQ(korvandd::CreateDirectDraw(nullptr, &ctx.ddraw), DD_OK);
  ASSERT_EQ(ctx.ddraw.As(&ctx.d3d), S_OK);
  // A depth flag no device renders to.
  EXPECT_EQ(korvandd::ChooseRateDevice(ctx.d3d.Get(), 0), korvandd::kNoSuitableDevice);
  EXPECT_FALSE(korvandd::DDState().rateDevice.found);

  korvandd::ShowRateError(ctx, window_, "Could not find a suitable Direct3D device",
                          korvandd::kNoSuitableDevice);
  EXPECT_TRUE(ctx.errorShown);
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_EQ(messages_.shown()[0].owner, window_);
  EXPECT_EQ(messages_.shown()[0].caption, "");
  EXPECT_EQ(messages_.shown()[0].type, static_cast<UINT>(MB_OK));
  const std::string& text = messages_.shown()[0].text;
  EXPECT_EQ(text.rfind("Could not find a suitable Direct3D device\n", 0), 0u) << text;
  // The ending is twelve characters long; kNoSuitableDevice appears in the text as 255.
  EXPECT_EQ(text.substr(text.size() - 12), "(Error #255)") << text;

  // Once a failure was shown, sizing does nothing and frames draw nothing.
  EXPECT_EQ(korvandd::SizeRateContext(ctx, window_, width_, height_), 0);
  EXPECT_FALSE(ctx.device);
  EXPECT_EQ(korvandd::RotateRateWorld(ctx), S_OK);
  // The call reports success but must not advance the angle, since nothing was drawn.
  EXPECT_EQ(ctx.angle, korvandd::kRateStartAngle);
  korvandd::RenderRateFrame(ctx);
  EXPECT_EQ(messages_.shown().size(), 1u);
  korvandd::ReleaseRateContext(ctx);
}

}  // namespace

namespace {

// Switches the desktop to 8 bits per pixel for a scope.
class EightBitDesktop {
 public:
  EightBitDesktop() {
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    // If the current mode can't be read, changed_ stays false and the destructor leaves the
    // display alone.
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return;
    mode.dmBitsPerPel = 8;
    // Width and height are passed at their current values so that only the depth changes.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    // CDS_FULLSCREEN makes the change temporary, so it is not stored; the null mode in the
    // destructor goes back to the stored settings.
    changed_ = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
  }
  ~EightBitDesktop() {
    if (changed_) ChangeDisplaySettingsA(nullptr, 0);
  }
  bool changed() const { return changed_; }

 private:
  bool changed_ = false;
};

TEST_F(RateContextOnWine, EightBitDesktopGetsThePaletteAndAnEightBitDevice) {
  // Declared before the context so that it is destroyed after it, which keeps the 8-bit mode in
  // place until the surfaces are gone.
  EightBitDesktop desktop;
  if (!desktop.changed()) GTEST_SKIP() << "the display cannot switch to 8 bits per pixel";

  RateContext ctx;
  int result = korvandd::InitRateContext(ctx, window_, screen_);
  EXPECT_EQ(korvandd::DDState().displayDepthFlag, static_cast<DWORD>(DDBD_8));
  ASSERT_TRUE(ctx.primary);
  ASSERT_TRUE(ctx.palette) << "an 8-bit primary gets a palette";
  Microsoft::WRL::ComPtr<IDirectDrawPalette> attached;
  ASSERT_EQ(ctx.primary->GetPalette(&attached), DD_OK);
  EXPECT_EQ(attached.Get(), ctx.palette.Get());
  // Released before DirectDraw: Wine 8 faults when a palette outlives it.
  attached.Reset();
  DWORD caps = 0;
  ASSERT_EQ(ctx.palette->GetCaps(&caps), DD_OK);
  EXPECT_TRUE(caps & DDPCAPS_8BIT);

  // Either outcome is accepted, depending on whether a device can render at this depth, but the
  // result and the messages must agree.
  if (result == 0) {
    const korvandd::RateDeviceChoice& chosen = korvandd::DDState().rateDevice;
    // A zero colour model means that the hardware description is unfilled, so the software one
    // describes the chosen device.
    const D3DDEVICEDESC& desc = chosen.hardware.dcmColorModel ? chosen.hardware : chosen.software;
    EXPECT_TRUE(desc.dwDeviceRenderBitDepth & DDBD_8) << chosen.name;
    EXPECT_TRUE(messages_.shown().empty());
  } else {
    // Observed on Wine 8: no device renders at 8 bits per pixel.
    EXPECT_EQ(result, -1);
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text.rfind("Could not find a suitable Direct3D device\n", 0),
              0u);
    EXPECT_NE(messages_.shown()[0].text.find("(Error #255)"), std::string::npos);
  }
  korvandd::ReleaseRateContext(ctx);
}

}  // namespace
