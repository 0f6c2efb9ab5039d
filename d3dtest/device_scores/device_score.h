// The device score run shared by kvDisco2's three score methods: a window,
// the device search, the framework, a fixed number of timed frames.
#pragma once

#include <windows.h>

#include <cstdint>

namespace korvandd {

inline constexpr float kScoreNoDirectX6 = -3.0f;
inline constexpr float kScoreFailed = -2.0f;
inline constexpr float kScoreNoSecondary = -1.0f;

enum class ScoreDevice { kNull, kPrimary, kSecondary };

// The clock a run is timed with. Tests install a fed one with SetScoreClock.
class IScoreClock {
 public:
  virtual ~IScoreClock() = default;
  // QueryPerformanceCounter / QueryPerformanceFrequency: false when unreadable.
  virtual bool Counter(int64_t* ticks) = 0;
  virtual bool Frequency(int64_t* ticksPerSecond) = 0;
  // The runtime library's clock(), in milliseconds.
  virtual long Clock() = 0;
};
// Installs a clock (null: the platform's); answers the previous one (null
// for the platform's).
IScoreClock* SetScoreClock(IScoreClock* clock);

// The step a run takes once per frame: RenderScoreFrame unless a test
// installed another (null: RenderScoreFrame again); answers the previous one.
using ScoreFrameStep = HRESULT (*)();
ScoreFrameStep SetScoreFrameStep(ScoreFrameStep step);

// Frames of a run on device for an extended processor class.
int32_t ScoreFrameCount(ScoreDevice device, int processorClass);

// Seconds between two clock or counter readings; a non-positive result, or
// a counter frequency of 0, is not a time (answers false).
bool ClockSeconds(long start, long stop, double* seconds);
bool CounterSeconds(int64_t start, int64_t stop, int64_t frequency, double* seconds);

// One run on device: *score = 10 x frames per second and *seconds its length,
// or a special score (-3.0, -1.0 with S_OK; -2.0 with E_FAIL; *seconds is
// then left alone). Leaves no window, framework or display mode behind.
HRESULT RunDeviceScore(ScoreDevice device, float* score, double* seconds);

// kvDisco2's HasSecondary: enumerates with the search modes as they stand.
HRESULT HasSecondaryDriver(long* found);

}  // namespace korvandd
