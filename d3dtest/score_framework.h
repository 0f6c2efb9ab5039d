// The device score run's framework: made for the selected device, one frame
// at a time, cleaned up with every list and counter of the run.
#pragma once

#include <windows.h>

namespace korvandd {

// Builds the scene and the framework, then StartFramework. 0 or a code.
HRESULT CreateScoreFramework(HWND window);
// Sets up the selected driver, device and mode full screen with one back
// buffer and the scene's device objects; a hardware device that fails falls
// back once to the first software device, with a notice. 0 or a code.
HRESULT StartFramework(HWND window);
// Moves, draws and presents one frame. 0 or E_FAIL.
HRESULT RenderScoreFrame();
// Releases the scene's device objects and the framework, frees the device
// lists and resets the run's counters.
void CleanupScoreFramework();

}  // namespace korvandd
