// The device score run's framework steps.
#include "score_framework.h"

#include <new>

#include "framework_error.h"

namespace korvandd {

// Carries a score run from set-up through its frames to clean-up. The scene's geometry is built
// first, then StartFramework sets up the device selected in the lists, where a fallback may change
// that selection. RenderScoreFrame then moves, draws and presents, advancing the scene time. A
// failed start leaves run.framework allocated, so CleanupScoreFramework is what frees it and
// resets the state for the next run.
HRESULT CreateScoreFramework(ScoreFramework& run, DeviceLists& lists, HWND window) {
  if (FAILED(BuildScoreScene(run.scene))) return E_FAIL;
  run.framework.reset(new (std::nothrow) RenderFramework);
  if (!run.framework) return E_OUTOFMEMORY;
  return StartFramework(run, lists, window);
}

namespace {

HRESULT StartOnSelectedDevice(ScoreFramework& run, DeviceLists& lists, HWND window,
                              bool mayFallBack) {
  if (!run.framework || lists.selectedDriver < 0 ||
      lists.selectedDriver >= static_cast<int>(lists.driverList.size())) {
    return kFrameworkGeneric;
  }
  const DriverInfo& driver = lists.driverList[lists.selectedDriver];
  if (driver.selectedDevice < 0) return kFrameworkGeneric;
  const DeviceInfo& device = driver.devices[driver.selectedDevice];
  // Without a selected mode this is null, and InitializeFramework answers E_INVALIDARG because
  // full screen is asked for.
  const ModeInfo* mode = device.selectedMode >= 0 ? &device.modes[device.selectedMode] : nullptr;

  RenderFramework& fw = *run.framework;
  HRESULT hr = InitializeFramework(fw, window, driver, &device, mode,
                                   kFrameworkFullScreen | kFrameworkBackBuffer);
  if (SUCCEEDED(hr)) {
    hr = InitSceneDeviceObjects(run.scene, fw.device.Get(), fw.viewport.Get());
    if (SUCCEEDED(hr)) return S_OK;
    // The scene's objects were made from this device, so they go before the framework that owns
    // it. This also clears a set-up that stopped halfway.
    ReleaseSceneDeviceObjects(run.scene);
    DestroyFramework(fw);
  }
  // One fallback at most: a hardware device that fails gives way to the
  // first software device, whatever that one does.
  if (!device.isHardware || !mayFallBack) return hr;
  ShowFrameworkError(hr, kErrorFallback);
  // Changes the selection inside lists, which the call below reads afresh. Passing false there
  // ends the recursion, and its result replaces the first failure.
  const HRESULT found = SelectDevice(lists, true);
  if (FAILED(found)) return found;
  return StartOnSelectedDevice(run, lists, window, false);
}

}  // namespace

HRESULT StartFramework(ScoreFramework& run, DeviceLists& lists, HWND window) {
  return StartOnSelectedDevice(run, lists, window, true);
}

HRESULT RenderScoreFrame(ScoreFramework& run, const DeviceLists& lists) {
  if (!run.framework || !run.framework->ddraw) return E_FAIL;
  RenderFramework& fw = *run.framework;
  // Another application owns the display: the frame is skipped but counts.
  if (FAILED(fw.ddraw->TestCooperativeLevel())) return S_OK;
  if (FAILED(MoveScoreScene(run.scene, fw.device.Get(), run.sceneTime))) return E_FAIL;
  if (FAILED(RenderScoreScene(run.scene, fw.device.Get(), fw.viewport.Get(), fw.viewportRect,
                              lists.nullDeviceMode))) {
    return E_FAIL;
  }
  // A lost surface is restored for the following frames; this one still counts, as it does after
  // any other presenting error.
  if (ShowFrame(fw, lists.nullDeviceMode) == DDERR_SURFACELOST) RestoreFrameworkSurfaces(fw);
  // A fixed step, not elapsed time, so the pictures depend on the frame number and not on speed:
  // 100 drawn frames reach about 5.0. A frame skipped above does not advance it.
  run.sceneTime += 0.05f;
  return S_OK;
}

void CleanupScoreFramework(ScoreFramework& run, DeviceLists& lists) {
  if (run.framework) {
    // The scene's objects must go while the device still exists.
    ReleaseSceneDeviceObjects(run.scene);
    run.lastFrameworkRelease = DestroyFramework(*run.framework);
    if (FAILED(run.lastFrameworkRelease)) {
      OutputDebugStringA("KorvanDD: the framework's objects outlived it\r\n");
    }
    run.framework.reset();
  }
  FreeDeviceLists(lists);
  lists.secondaryDriverFound = false;
  // Time, move counter and cube axis return to their starting values, so each run begins the same
  // motion.
  run.sceneTime = 0.0f;
  run.scene.moveCounter = 0;
  run.scene.cubeAxisSign = 1;
}

}  // namespace korvandd
