// Helpers for the OpenGL workload tests: a frame recorder that reads back what
// each frame drew, beside the shared fakes of the clock, the message boxes
// and window creation.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testcommon_fakes.h"

namespace gltest {

using testfakes::FakeClock;
using testfakes::MessageRecorder;
using testfakes::ScopedClock;
using testfakes::WindowCreationWatcher;

// The colour buffer of a finished frame, bottom row first, RGB bytes.
struct FramePixels {
  int32_t frameNumber = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Reads back every frame the module draws (before its swap) while installed;
// keepPixels false keeps only a hash of each frame.
class FrameRecorder {
 public:
  explicit FrameRecorder(bool keepPixels);
  ~FrameRecorder();
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  // The test window as the first frame found it.
  std::string windowTitle;
  std::string windowClass;
  RECT windowRect = {};
  bool windowTopmost = false;

  std::vector<FramePixels> frames;                   // with keepPixels
  std::vector<std::pair<int32_t, uint64_t>> hashes;  // frame number, pixel hash

 private:
  static void Observe(int32_t frameNumber, void* context);
  bool keepPixels_;
};

// Both the shared and the OpenGL module state back to the state at load.
void ResetAllState();

}  // namespace gltest
