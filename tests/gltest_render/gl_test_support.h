// Fakes and helpers for the OpenGL workload tests: a scripted performance
// counter, a message box recorder, a window-creation refuser and a frame
// recorder that reads back what each frame drew.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "timing_harness.h"

namespace gltest {

// A performance counter answering scripted values in turn, then `after` for
// ever; clock() answers 0.
class ScriptedClock final : public testcommon::ITimingClock {
 public:
  uint64_t frequency = 1000000;
  std::vector<uint64_t> script;
  uint64_t after = 0;

  bool QueryFrequency(uint64_t* ticksPerSecond) override;
  uint64_t QueryCounter() override;
  long Clock() override { return 0; }
  void PeekAndYield() override {}
};

// Installs a clock for a scope; the module's timer calibration starts afresh.
class ScopedClock {
 public:
  explicit ScopedClock(testcommon::ITimingClock* clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  testcommon::ITimingClock* previous_;
};

// Answers every message box of the module with OK and keeps their texts.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;
  const std::vector<std::string>& shown() const;
};

// Makes the creation of every top-level window on this thread fail.
class WindowRefuser {
 public:
  WindowRefuser();
  ~WindowRefuser();
  WindowRefuser(const WindowRefuser&) = delete;
  WindowRefuser& operator=(const WindowRefuser&) = delete;
  bool installed() const { return hook_ != nullptr; }

 private:
  HHOOK hook_;
};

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
