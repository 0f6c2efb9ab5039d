// The device score run's framework: made for the selected device, one frame
// at a time, cleaned up with every list and counter of the run.
#pragma once

#include <windows.h>

#include <memory>

#include "device_list.h"
#include "render_framework.h"
#include "score_scene.h"

namespace korvandd {

// The framework of a run and the scene its frames draw.
struct ScoreFramework {
  std::unique_ptr<RenderFramework> framework;  // between Create- and CleanupScoreFramework
  // What the last cleanup's DestroyFramework answered: 0, or
  // kFrameworkNonZeroRefCount when the device or DirectDraw outlived it.
  HRESULT lastFrameworkRelease = S_OK;
  float sceneTime = 0.0f;
  SceneState scene;
};

// Builds the scene and the framework, then StartFramework. 0 or a code.
HRESULT CreateScoreFramework(ScoreFramework& run, DeviceLists& lists, HWND window);
// Sets up the selected driver, device and mode full screen with one back
// buffer and the scene's device objects; a hardware device that fails falls
// back once to the first software device, with a notice. 0 or a code.
HRESULT StartFramework(ScoreFramework& run, DeviceLists& lists, HWND window);
// Moves, draws and presents one frame. 0 or E_FAIL.
HRESULT RenderScoreFrame(ScoreFramework& run, const DeviceLists& lists);
// Releases the scene's device objects and the framework, frees the device
// lists and resets the run's scene time and the scene's counters.
void CleanupScoreFramework(ScoreFramework& run, DeviceLists& lists);

}  // namespace korvandd
