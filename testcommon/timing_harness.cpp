// Timing harness: counter calibration and the measured call.
#include "timing_harness.h"

#include <windows.h>

#include <algorithm>
#include <ctime>

#include "test_module_state.h"

namespace testcommon {

namespace {

// Times a callback through a replaceable clock. TimeCall calibrates on first use, which leaves the
// mode, frequency and read overhead in the test module state, then reads the clock on both sides
// of the callback. Counter readings are 64-bit but the final arithmetic uses low halves, so large
// values are first shifted down together.
class Win32TimingClock final : public ITimingClock {
 public:
  bool QueryFrequency(uint64_t* ticksPerSecond) override {
    LARGE_INTEGER f;
    if (!QueryPerformanceFrequency(&f) || f.QuadPart == 0) return false;
    *ticksPerSecond = static_cast<uint64_t>(f.QuadPart);
    return true;
  }
  uint64_t QueryCounter() override {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<uint64_t>(c.QuadPart);
  }
  long Clock() override { return static_cast<long>(clock()); }
  void PeekAndYield() override {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    Sleep(0);
  }
};

Win32TimingClock g_win32Clock;
ITimingClock* g_clock = &g_win32Clock;

// The call whose cost calibration measures; kept out of line so it is a real call.
__attribute__((noinline)) void EmptyCall() { asm volatile(""); }

uint32_t Low(uint64_t v) { return static_cast<uint32_t>(v); }
uint32_t High(uint64_t v) { return static_cast<uint32_t>(v >> 32); }

}  // namespace

ITimingClock* SetTimingClock(ITimingClock* clock) {
  ITimingClock* previous = g_clock;
  g_clock = clock ? clock : &g_win32Clock;
  // Null stands for the built-in clock both ways, so passing the answer back to SetTimingClock
  // restores the earlier clock.
  return previous == &g_win32Clock ? nullptr : previous;
}

unsigned SignificantBits(uint32_t value) {
  unsigned bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

void CalibrateTimer() {
  TestModuleState& s = TestState();
  // Set first, so the early return below leaves the clock fallback selected.
  s.timerMode = kTimerClock;
  uint64_t frequency = 0;
  if (!g_clock->QueryFrequency(&frequency)) return;
  s.timerMode = kTimerPerformanceCounter;
  s.counterFrequency = frequency;
  // Upper limit for the overhead: the smallest of 20 samples replaces it, and it stays 200 if none
  // is lower.
  s.counterOverhead = 200;
  for (int i = 0; i < 20; ++i) {
    uint64_t before = g_clock->QueryCounter();
    EmptyCall();
    uint64_t after = g_clock->QueryCounter();
    int32_t d = static_cast<int32_t>(Low(after) - Low(before));
    if (d >= 0 && d < s.counterOverhead) s.counterOverhead = d;
  }
  // Shifted as an unsigned value: an arithmetic shift of a high half with its
  // top bit set would never reach 0.
  s.frequencyShift = SignificantBits(High(frequency));
}

double TimeCall(void (*callback)()) {
  TestModuleState& s = TestState();
  g_clock->PeekAndYield();
  if (s.timerMode == kTimerNotCalibrated) CalibrateTimer();
  if (s.timerMode != kTimerPerformanceCounter) {
    long t0 = g_clock->Clock();
    callback();
    long t1 = g_clock->Clock();
    return (t1 - t0) * 0.001;
  }
  uint64_t start = g_clock->QueryCounter();
  callback();
  uint64_t end = g_clock->QueryCounter();

  // One shift for all values keeps the ratio. With start 0x7FFFFF80 and end 0x80000080 high halves
  // match and nothing shifts; with 0xFFFFFF00 and 0x100000100 the shift is 1, so 512 ticks become
  // 256 and a frequency of 10000000 becomes 5000000.
  unsigned shift = SignificantBits(High(end) - High(start));
  uint64_t frequency = s.counterFrequency;
  int32_t overhead = s.counterOverhead;
  if (s.frequencyShift != 0 || shift != 0) {
    shift = std::max<unsigned>(shift, s.frequencyShift);
    start >>= shift;
    end >>= shift;
    frequency >>= shift;
    // Shifting a 32-bit int by 32 or more is undefined, so that result is given directly.
    overhead = shift < 32 ? overhead >> shift : (overhead < 0 ? -1 : 0);
  }
  // The shift can use up a small frequency: 1000 >> 10 is 0, which cannot be a divisor.
  if (Low(frequency) == 0) return 0.0;
  uint32_t ticks = Low(end) - Low(start) - static_cast<uint32_t>(overhead);
  return static_cast<double>(ticks) / static_cast<double>(Low(frequency));
}

}  // namespace testcommon
