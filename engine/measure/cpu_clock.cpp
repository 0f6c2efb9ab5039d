// Clock and load measurement.
#include "measure/cpu_clock.h"

#include <windows.h>
#include <x86intrin.h>

#include "measure/stopwatch.h"

namespace kv98::measure {
namespace {

// Derives processor figures from counters sampled at both ends of a time span. MeasureClockMHz
// spins on the performance counter, while MeasureCpuLoadPercent sleeps between two samples, joins
// their halves with Ticks and leaves the arithmetic to LoadPercent.
unsigned long long Ticks(const FILETIME& ft) {
  return (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

}  // namespace

double MeasureClockMHz(double seconds) {
  const double start = CounterSeconds();
  const unsigned long long tsc0 = __rdtsc();
  double now = start;
  while (now - start < seconds) now = CounterSeconds();
  const unsigned long long tsc1 = __rdtsc();
  const double elapsed = now - start;
  return elapsed > 0 ? static_cast<double>(tsc1 - tsc0) / elapsed / 1e6 : 0;
}

double LoadPercent(unsigned long long idle0, unsigned long long kernel0, unsigned long long user0,
                   unsigned long long idle1, unsigned long long kernel1, unsigned long long user1) {
  const unsigned long long idle = idle1 - idle0;
  // Kernel time already contains idle time, so idle is not added here. With idle 60, kernel 80 and
  // user 20, the total is 100 and the load 40 percent.
  const unsigned long long total = (kernel1 - kernel0) + (user1 - user0);
  // Avoids a division by zero, and an unsigned wrap in total - idle.
  if (total == 0 || idle > total) return 0;
  return 100.0 * static_cast<double>(total - idle) / static_cast<double>(total);
}

double MeasureCpuLoadPercent(unsigned milliseconds) {
  FILETIME i0, k0, u0, i1, k1, u1;
  if (!GetSystemTimes(&i0, &k0, &u0)) return -1;
  Sleep(milliseconds);
  if (!GetSystemTimes(&i1, &k1, &u1)) return -1;
  return LoadPercent(Ticks(i0), Ticks(k0), Ticks(u0), Ticks(i1), Ticks(k1), Ticks(u1));
}

}  // namespace kv98::measure
