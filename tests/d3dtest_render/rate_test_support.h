// Fakes and helpers for the rendering-rate tests: a fed clock, a fed
// processor, a message box recorder and a window-creation watcher.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cpu_info.h"
#include "timing_harness.h"

namespace ddrender_test {

// A performance counter that moves only when read (readCost ticks per read)
// or when a callback moves it; clock() moves only when a callback moves it.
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

// A processor described by what GetSystemInfo and CPUID answer.
class FakeCpu final : public korvandd::ICpuInfo {
 public:
  DWORD type = 586;
  bool cpuid = true;
  std::map<uint32_t, korvandd::CpuidResult> leaves;  // missing leaves answer zeros

  // Leaf 0 with this highest leaf and vendor text.
  void SetVendor(uint32_t maxLeaf, const char vendor[13]);

  DWORD ProcessorType() override { return type; }
  bool HasCpuid() override { return cpuid; }
  korvandd::CpuidResult Cpuid(uint32_t leaf) override;
};

class ScopedCpu {
 public:
  explicit ScopedCpu(korvandd::ICpuInfo* cpu) : previous_(korvandd::SetCpuInfo(cpu)) {}
  ~ScopedCpu() { korvandd::SetCpuInfo(previous_); }
  ScopedCpu(const ScopedCpu&) = delete;
  ScopedCpu& operator=(const ScopedCpu&) = delete;

 private:
  korvandd::ICpuInfo* previous_;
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

// Both modules' shared state back to the state at load.
void ResetAllState();

}  // namespace ddrender_test
