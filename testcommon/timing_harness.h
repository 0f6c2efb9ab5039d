// Timing harness of the test modules: measures one call with the performance
// counter (or the millisecond clock when there is none), keeping the cost of
// reading the counter out of the result.
#pragma once

#include <cstdint>

namespace testcommon {

// The clock the harness reads. The Win32 one is used unless a test installs
// another with SetTimingClock.
class ITimingClock {
 public:
  virtual ~ITimingClock() = default;
  // QueryPerformanceFrequency: false when there is no performance counter.
  virtual bool QueryFrequency(uint64_t* ticksPerSecond) = 0;
  // QueryPerformanceCounter.
  virtual uint64_t QueryCounter() = 0;
  // The runtime library's clock(), in milliseconds.
  virtual long Clock() = 0;
  // A non-removing look at the thread's message queue, then Sleep(0).
  virtual void PeekAndYield() = 0;
};

// Installs the clock the harness reads; null restores the platform's clock.
// Answers the clock that was installed before.
ITimingClock* SetTimingClock(ITimingClock* clock);

// Timer calibration, once per loaded module (held in the test module state).
enum TimerMode : int32_t { kTimerNotCalibrated = 0, kTimerPerformanceCounter = 1, kTimerClock = 2 };

// Number of significant bits of value (0 for 0).
unsigned SignificantBits(uint32_t value);

// Picks the timer and measures the counter's own overhead; fills the timer
// fields of the test module state.
void CalibrateTimer();

// Calls callback once and answers its duration in seconds.
double TimeCall(void (*callback)());

}  // namespace testcommon
