// The processor time the whole machine and this process have used, read from
// the platform's own counters, so a figure can say how busy other programs
// kept the machine while it was measured.
#pragma once

namespace korvane {

// Running totals in seconds, since any fixed start.
struct BusyTimes {
  double systemBusy = 0;   // every processor's time not spent idle, summed
  double processBusy = 0;  // this process's threads, user and kernel, ended ones included
  double wall = 0;         // the performance counter
};

class IBusyCounters {
 public:
  virtual ~IBusyCounters() = default;
  // False when the counters could not be read; `out` is then left as it was.
  virtual bool Read(BusyTimes& out) = 0;
  // Logical processors of the machine (at least 1).
  virtual int Processors() = 0;
};

// GetSystemTimes, GetProcessTimes and the performance counter.
IBusyCounters& PlatformBusyCounters();

}  // namespace korvane
