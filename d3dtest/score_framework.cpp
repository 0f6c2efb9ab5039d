// The device score run's framework steps.
#include "score_framework.h"

#include <new>

#include "framework_error.h"
#include "score_scene.h"
#include "score_state.h"

namespace korvandd {

// Carries one score run through its life on the shared ScoreState: creation builds the scene and
// starts the framework on the selected device, RenderScoreFrame then draws and advances the scene
// time, and CleanupScoreFramework resets the run. A device must have been selected beforehand. A
// failed start leaves the framework object in the state until cleanup.
HRESULT CreateScoreFramework(HWND window) {
  if (FAILED(BuildScoreScene())) return E_FAIL;
  ScoreState& s = Score();
  s.framework.reset(new (std::nothrow) RenderFramework);
  if (!s.framework) return E_OUTOFMEMORY;
  return StartFramework(window);
}

namespace {

HRESULT StartOnSelectedDevice(HWND window, bool mayFallBack) {
  ScoreState& s = Score();
  // This also covers an empty driver list and the initial selection of -1.
  if (!s.framework || s.selectedDriver < 0 ||
      s.selectedDriver >= static_cast<int>(s.driverList.size())) {
    return kFrameworkGeneric;
  }
  const DriverInfo& driver = s.driverList[s.selectedDriver];
  if (driver.selectedDevice < 0) return kFrameworkGeneric;
  const DeviceInfo& device = driver.devices[driver.selectedDevice];
  const ModeInfo* mode = device.selectedMode >= 0 ? &device.modes[device.selectedMode] : nullptr;

  RenderFramework& fw = *s.framework;
  HRESULT hr = InitializeFramework(fw, window, driver, &device, mode,
                                   kFrameworkFullScreen | kFrameworkBackBuffer);
  if (SUCCEEDED(hr)) {
    hr = InitSceneDeviceObjects(fw.device.Get(), fw.viewport.Get());
    if (SUCCEEDED(hr)) return S_OK;
    // The scene's objects belong to the device, so they go before the framework that holds it.
    ReleaseSceneDeviceObjects();
    DestroyFramework(fw);
  }
  // One fallback at most: a hardware device that fails gives way to the
  // first software device, whatever that one does.
  if (!device.isHardware || !mayFallBack) return hr;
  ShowFrameworkError(hr, kErrorFallback);
  // SelectDevice changes the selection in the shared state, and the second call reads it afresh.
  // Passing false there limits the recursion to one level.
  const HRESULT found = SelectDevice(true);
  if (FAILED(found)) return found;
  return StartOnSelectedDevice(window, false);
}

}  // namespace

HRESULT StartFramework(HWND window) { return StartOnSelectedDevice(window, true); }

HRESULT RenderScoreFrame() {
  ScoreState& s = Score();
  if (!s.framework || !s.framework->ddraw) return E_FAIL;
  RenderFramework& fw = *s.framework;
  // Another application owns the display: the frame is skipped but counts.
  if (FAILED(fw.ddraw->TestCooperativeLevel())) return S_OK;
  if (FAILED(MoveScoreScene(fw.device.Get(), s.sceneTime))) return E_FAIL;
  if (FAILED(RenderScoreScene(fw.device.Get(), fw.viewport.Get(), fw.viewportRect))) {
    return E_FAIL;
  }
  if (ShowFrame(fw) == DDERR_SURFACELOST) RestoreFrameworkSurfaces(fw);
  // Time moves by a fixed step per drawn frame, not by the clock, so 100 drawn frames advance it
  // by about 5. A frame skipped above leaves it unchanged.
  s.sceneTime += 0.05f;
  return S_OK;
}

void CleanupScoreFramework() {
  ScoreState& s = Score();
  if (s.framework) {
    ReleaseSceneDeviceObjects();
    s.lastFrameworkRelease = DestroyFramework(*s.framework);
    if (FAILED(s.lastFrameworkRelease)) {
      OutputDebugStringA("KorvanDD: the framework's objects outlived it\r\n");
    }
    s.framework.reset();
  }
  FreeDeviceLists();
  s.secondaryDriverFound = false;
  s.sceneTime = 0.0f;
  s.scoreFrameCounter = 0;
  s.moveCounter = 0;
  s.cubeAxisSign = 1;
}

}  // namespace korvandd
