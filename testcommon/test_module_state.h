// Module-wide state of the code every test module builds in: the test window,
// the duration of the last timed pass and the timer calibration. One set per
// loaded module, shared by all of its objects.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "test_window.h"

namespace testcommon {

struct TestModuleState {
  std::unique_ptr<TestWindow> testWindow;  // null when there is none
  HWND testWindowHandle = nullptr;
  RECT clientRect = {};      // client rectangle right after creation
  int32_t clientPixels = 0;  // clientRect right x bottom; 0 without a window
  HWND previousFocus = nullptr;
  double elapsedSeconds = 0.0;  // duration of the last timed pass

  int32_t timerMode = 0;  // TimerMode
  uint64_t counterFrequency = 0;
  int32_t counterOverhead = 0;
  uint32_t frequencyShift = 0;
};

TestModuleState& TestState();

// Back to the state at load: destroys a leftover test window, forgets the
// calibration. For tests.
void ResetTestState();

}  // namespace testcommon
