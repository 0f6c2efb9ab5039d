// Fakes of the shared test-module code's seams: a fed performance counter and
// clock, a message box recorder and a watcher of the windows a test creates.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "timing_harness.h"

namespace testfakes {

// A performance counter that answers the scripted values in turn, then moves
// only when read (readCost ticks per read); clock() answers `milliseconds`.
class FakeClock final : public testcommon::ITimingClock {
 public:
  bool hasCounter = true;
  uint64_t frequency = 1000000;
  uint64_t now = 0;
  uint64_t readCost = 0;
  long milliseconds = 0;
  int frequencyQueries = 0;
  int peeks = 0;
  // Counter values answered in turn before the moving counter takes over.
  std::vector<uint64_t> script;

  bool QueryFrequency(uint64_t* ticksPerSecond) override;
  uint64_t QueryCounter() override;
  long Clock() override { return milliseconds; }
  void PeekAndYield() override { ++peeks; }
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

struct ShownMessage {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

// Answers every message box of the module with OK and keeps what it showed.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;
  const std::vector<ShownMessage>& shown() const;
};

struct CreatedWindow {
  std::string className;
  int x, y, cx, cy;
  LONG style;
  DWORD exStyle;
};

// A thread CBT hook that sees every window created on this thread, and can
// make the creation of top-level windows fail.
class WindowCreationWatcher {
 public:
  explicit WindowCreationWatcher(bool refuse = false);
  ~WindowCreationWatcher();
  WindowCreationWatcher(const WindowCreationWatcher&) = delete;
  WindowCreationWatcher& operator=(const WindowCreationWatcher&) = delete;
  bool installed() const { return hook_ != nullptr; }
  const std::vector<CreatedWindow>& created() const;

 private:
  HHOOK hook_;
};

}  // namespace testfakes
