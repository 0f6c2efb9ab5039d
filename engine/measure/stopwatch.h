// Elapsed time from the performance counter, in seconds.
#pragma once

#include <windows.h>

namespace kv98::measure {

// Turns the performance counter into seconds, from which Stopwatch subtracts the reading taken at
// its construction; the frequency is queried once because it stays fixed while the system runs.
inline double CounterSeconds() {
  static const double frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / frequency;
}

class Stopwatch {
 public:
  Stopwatch() : start_(CounterSeconds()) {}
  double Seconds() const { return CounterSeconds() - start_; }

 private:
  double start_;
};

}  // namespace kv98::measure
