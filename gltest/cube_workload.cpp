// The cube workload: runs, timing and rate.
#include "cube_workload.h"

#include <GL/gl.h>

#include <cmath>

#include "cube_scene.h"
#include "gl_module_state.h"
#include "swap_control.h"
#include "test_module_state.h"
#include "test_window.h"
#include "timing_harness.h"
#include "unique_handle.h"

namespace korvangl {

namespace {

// One run's device context of the test window. However the run ends, its
// context is made not current and deleted first, then the DC goes back.
class RunDc {
 public:
  explicit RunDc(HWND window) : dc_(korvane::GetWindowDc(window)) {}
  ~RunDc() {
    wglMakeCurrent(nullptr, nullptr);
    GLState().renderingContext.reset();
  }
  RunDc(const RunDc&) = delete;
  RunDc& operator=(const RunDc&) = delete;

  HDC get() const { return dc_.get(); }

 private:
  korvane::UniqueWindowDc dc_;
};

}  // namespace

float CubeRate(int32_t frameCount, int32_t clientPixels, double seconds) {
  if (!(seconds > 0.0)) return 0.0f;
  const double rate = static_cast<double>(frameCount) * clientPixels * 1e-6 / seconds;
  const float rounded = static_cast<float>(rate);
  return std::isfinite(rounded) ? rounded : 0.0f;
}

void ResetScene() {
  KorvanGLState& gl = GLState();
  gl.angleY = 10.0f;
  gl.angleZ = 5.0f;
  gl.driveY = 0x3000;
  gl.angleX = 1.0f;
  gl.driveX = 0x4000;
  gl.framesDrawn = 0;
}

void WarmUpRun() {
  testcommon::TestModuleState& ts = testcommon::TestState();
  if (!ts.testWindowHandle) return;
  const RunDc dc(ts.testWindowHandle);
  SetUpRendering(dc.get(), ts.clientRect);
  DrawCubeFrame(dc.get());
}

void TimedRun() {
  testcommon::TestModuleState& ts = testcommon::TestState();
  if (!ts.testWindowHandle) return;
  const RunDc dc(ts.testWindowHandle);
  SetUpRendering(dc.get(), ts.clientRect);
  // A swap that waits for the display's refresh would time the refresh.
  const SwapWait wait = NoSwapWait(dc.get());
  for (int32_t i = 0; i < GLState().frameCount; ++i) DrawCubeFrame(dc.get());
  RestoreSwapWait(wait);
}

HRESULT RunCubeWorkload(float* mps) {
  if (!mps) return E_POINTER;
  KorvanGLState& gl = GLState();
  testcommon::TestModuleState& ts = testcommon::TestState();
  // The previous call released them; nothing of an earlier run carries over.
  gl.paletteRecord.reset();
  gl.palette.reset();
  gl.renderingContext.reset();
  gl.runWithoutContext = false;
  ResetScene();
  {
    // The window goes however the runs end (a failed allocation throws
    // through here to the COM method).
    struct WindowScope {
      WindowScope() { testcommon::CreateTestWindow(kGLWindowTitle); }
      ~WindowScope() { testcommon::DestroyTestWindow(); }
    } window;
    WarmUpRun();
    ts.elapsedSeconds = testcommon::TimeCall(TimedRun);
  }
  // Nothing was drawn: no rate and no duration, as for a failed window.
  if (gl.runWithoutContext) ts.elapsedSeconds = 0.0;
  const float rate = CubeRate(gl.frameCount, ts.clientPixels, ts.elapsedSeconds);
  gl.paletteRecord.reset();
  gl.palette.reset();
  *mps = rate;
  return S_OK;
}

}  // namespace korvangl
