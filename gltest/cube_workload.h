// kvGL's AllTests: the test window, one untimed cube frame, frameCount timed
// frames, and their fill rate in MPixels/s.
#pragma once

#include <windows.h>

#include <cstdint>

namespace korvangl {

inline constexpr char kGLWindowTitle[] = "Korvane OpenGL Test";

// MPixels/s of frameCount frames of clientPixels each in seconds, in double
// precision from left to right; 0 when that gives no finite rate (no time
// measured, or a time that is not a positive number).
float CubeRate(int32_t frameCount, int32_t clientPixels, double seconds);

// The scene state's start values, for every AllTests.
void ResetScene();

// One run each: a device context of the test window, the rendering set-up,
// one frame (warm-up) or frameCount frames (timed), the context deleted
// again. Both do nothing when there is no test window.
void WarmUpRun();
void TimedRun();

// The whole test; *mps = the rate (also the caller's lastRate).
HRESULT RunCubeWorkload(float* mps);

}  // namespace korvangl
