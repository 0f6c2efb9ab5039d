// Helpers of the device score tests: fed device lists, a fed score clock and
// the module's score state put back between tests.
#pragma once

#include <cstdint>
#include <vector>

#include "device_scores/device_list.h"
#include "device_scores/device_score.h"

namespace ddscore_test {

// A display mode as the platform describes it.
DDSURFACEDESC2 Mode(DWORD width, DWORD height, DWORD bits);
// A device record with one 1024 x 768 x 16 mode, as the enumeration keeps it.
korvandd::DeviceInfo Device(const char* name, bool hardware);
korvandd::DriverInfo Driver(bool hasGuid, std::vector<korvandd::DeviceInfo> devices);

// Counter and clock readings answered in turn (the last one repeats).
class FedScoreClock final : public korvandd::IScoreClock {
 public:
  std::vector<int64_t> counters;
  int64_t frequency = 0;
  bool hasCounter = true;
  std::vector<long> clocks;

  bool Counter(int64_t* ticks) override;
  bool Frequency(int64_t* ticksPerSecond) override;
  long Clock() override;

 private:
  size_t nextCounter_ = 0, nextClock_ = 0;
};

class ScopedScoreClock {
 public:
  explicit ScopedScoreClock(korvandd::IScoreClock* clock)
      : previous_(korvandd::SetScoreClock(clock)) {}
  ~ScopedScoreClock() { korvandd::SetScoreClock(previous_); }
  ScopedScoreClock(const ScopedScoreClock&) = delete;
  ScopedScoreClock& operator=(const ScopedScoreClock&) = delete;

 private:
  korvandd::IScoreClock* previous_;
};

// The display mode as the system reports it.
struct DisplayMode {
  DWORD width, height, bits;
  bool operator==(const DisplayMode& o) const {
    return width == o.width && height == o.height && bits == o.bits;
  }
};
DisplayMode CurrentDisplayMode();

// Top-level windows of the class "KorvaneDD" in this process.
int RunWindowCount();

// A window like a run's (the test window class, 640 x 480, top-most) for
// tests that set the framework up themselves; null when it cannot be made.
HWND CreateFrameworkWindow(const char* title);

}  // namespace ddscore_test
