// Module-wide state of the OpenGL test module that is its own: the palette
// and rendering context of the run in progress, the cube's scene state and
// the frame count of the timed run (the test window and the last timed
// duration are in testcommon). One set per loaded module, shared by every
// object, no lock: one AllTests at a time per process.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "unique_handle.h"

namespace korvangl {

// Frames of the timed run: 1.2 to 1.5 s on Mesa's software renderer at
// 640 x 480, a small fraction of that on a hardware driver.
inline constexpr int32_t kFrameCount = 600;

// Sees every frame once it is drawn and finished, before its buffers are
// swapped, with the frame's number (0 is the warm-up frame). For tests.
using FrameObserver = void (*)(int32_t frameNumber, void* context);

// The platform calls that choose and set the pixel format and make the
// run's context. Tests feed ones that refuse.
struct WglPlatform {
  int(WINAPI* choosePixelFormat)(HDC, const PIXELFORMATDESCRIPTOR*) = ChoosePixelFormat;
  BOOL(WINAPI* setPixelFormat)(HDC, int, const PIXELFORMATDESCRIPTOR*) = SetPixelFormat;
  HGLRC(WINAPI* createContext)(HDC) = wglCreateContext;
  BOOL(WINAPI* makeCurrent)(HDC, HGLRC) = wglMakeCurrent;
};

struct KorvanGLState {
  // The logical-palette record: a LOGPALETTE header and its entries.
  std::unique_ptr<BYTE[]> paletteRecord;      // null when there is none
  korvane::UniquePalette palette;             // made from paletteRecord
  korvane::UniqueGlContext renderingContext;  // the current run's; null between runs

  // Scene state, set at every AllTests and carried from frame to frame.
  float angleX = 1.0f;
  float angleY = 10.0f;
  float angleZ = 5.0f;
  uint16_t driveX = 0x4000;
  uint16_t driveY = 0x3000;
  float viewDistance = 4.5f;

  int32_t frameCount = kFrameCount;  // a test may lower it
  int32_t framesDrawn = 0;           // frames of this AllTests call so far

  // A run of this AllTests could not set a pixel format or make its context
  // current: it drew nothing, so the call measures nothing.
  bool runWithoutContext = false;

  WglPlatform wgl;  // a test may feed its own
  FrameObserver frameObserver = nullptr;
  void* frameObserverContext = nullptr;
};

KorvanGLState& GLState();

// Back to the state at load (the palette and context are released). For tests.
void ResetGLState();

}  // namespace korvangl
