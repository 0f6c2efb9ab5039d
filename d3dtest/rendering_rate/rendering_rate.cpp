// The rendering-rate test: a warm-up pass and a timed pass of the render
// context in the test window, turned into MPixels/s.
#include "rendering_rate.h"

#include <cmath>

#include "dd_module_state.h"
#include "dx_version.h"
#include "processor_check.h"
#include "rate_workload.h"
#include "test_module_state.h"
#include "timing_harness.h"

namespace korvandd {

namespace {

// One pass: a fresh context set up over the test window, frames, release.
// Answers whether the context had a device to draw every frame with.
bool RunPass(int32_t frames) {
  KorvanDDState& dd = DDState();
  testcommon::TestModuleState& ts = testcommon::TestState();
  RateRun* run = dd.currentRateObject;
  if (!run) return false;
  // Without a window there is nothing to draw into; the window failure has
  // been shown already.
  if (!ts.testWindowHandle) return false;

  run->context = std::make_unique<RateContext>();
  RateContext& ctx = *run->context;
  RECT screen = ts.clientRect;
  POINT origin = {0, 0};
  ClientToScreen(ts.testWindowHandle, &origin);
  OffsetRect(&screen, origin.x, origin.y);

  if (InitRateContext(ctx, ts.testWindowHandle, screen) == 0) {
    SizeRateContext(ctx, ts.testWindowHandle, ts.clientRect.right - ts.clientRect.left,
                    ts.clientRect.bottom - ts.clientRect.top);
  }
  for (int32_t i = 0; i < frames; ++i) {
    RotateRateWorld(ctx);
    RenderRateFrame(ctx);
  }
  // Still there after the frames: a frame whose surfaces stayed lost drops it.
  bool rendered = ctx.device != nullptr;
  ReleaseRateContext(ctx);
  run->context.reset();
  return rendered;
}

}  // namespace

int32_t FrameCountForClass(int processorClass) {
  if (processorClass == 3 || processorClass == 4) return 200;
  if (processorClass == 5) return 450;
  return 1000;
}

float RenderingRate(int32_t clientPixels, int32_t frameCount, double seconds, bool rendered) {
  if (!rendered || !(seconds > 0.0)) return 0.0f;
  // The pixel count is a 32-bit product, as the rate has always been computed.
  int32_t pixels =
      static_cast<int32_t>(static_cast<uint32_t>(clientPixels) * static_cast<uint32_t>(frameCount));
  double rate = pixels * 1e-6 / seconds;
  if (!std::isfinite(rate)) return 0.0f;
  return static_cast<float>(rate);
}

void WarmUpRun() { RunPass(1); }

void TimedRun() { DDState().timedPassRendered = RunPass(DDState().frameCount); }

HRESULT RunRenderingRate(float* mps) {
  if (!mps) return E_POINTER;
  KorvanDDState& dd = DDState();
  testcommon::TestModuleState& ts = testcommon::TestState();
  RateRun run;
  dd.frameCount = FrameCountForClass(BasicProcessorClass());
  dd.timedPassRendered = false;
  {
    // The window and the pass object go however the passes end (a failed
    // allocation throws through here to the COM method).
    struct PassScope {
      explicit PassScope(RateRun* run) {
        DDState().currentRateObject = run;
        testcommon::CreateTestWindow(kRateWindowTitle);
      }
      ~PassScope() {
        testcommon::DestroyTestWindow();
        DDState().currentRateObject = nullptr;
      }
    } scope(&run);
    testcommon::TimeCall(WarmUpRun);
    ts.elapsedSeconds = testcommon::TimeCall(TimedRun);
  }

  *mps = RenderingRate(ts.clientPixels, dd.frameCount, ts.elapsedSeconds, dd.timedPassRendered);
  return S_OK;
}

short DirectXVersion() {
  uint32_t version = 0, platform = 0;
  ProbeDirectXVersion(&version, &platform);
  return MapDXVersion(version);
}

}  // namespace korvandd
