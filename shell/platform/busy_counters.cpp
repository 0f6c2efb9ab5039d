// The platform's busy counters. GetSystemTimes counts idle time inside kernel
// time, so the busy time is kernel + user - idle. Under Wine these are the
// host's counters: the other processes of the whole host show, not only the
// prefix's (checked with a busy host process beside a run). One reading costs
// about 70 us there, two per figure against a second or more of timed work.
#include "platform/busy_counters.h"

#include <windows.h>

namespace korvane {
namespace {

double Seconds(const FILETIME& t) {
  ULARGE_INTEGER u;
  u.LowPart = t.dwLowDateTime;
  u.HighPart = t.dwHighDateTime;
  return static_cast<double>(u.QuadPart) / 1e7;  // 100 ns units
}

class PlatformCounters final : public IBusyCounters {
 public:
  bool Read(BusyTimes& out) override {
    FILETIME idle, kernel, user;
    if (!GetSystemTimes(&idle, &kernel, &user)) return false;
    FILETIME created, exited, ownKernel, ownUser;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &ownKernel, &ownUser)) {
      return false;
    }
    LARGE_INTEGER count, frequency;
    if (!QueryPerformanceCounter(&count) || !QueryPerformanceFrequency(&frequency) ||
        frequency.QuadPart <= 0) {
      return false;
    }
    out.systemBusy = Seconds(kernel) + Seconds(user) - Seconds(idle);
    out.processBusy = Seconds(ownKernel) + Seconds(ownUser);
    out.wall = static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
    return true;
  }

  int Processors() override {
    // Every processor of every group: GetSystemTimes sums over all of them.
    const DWORD all = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    if (all > 0) return static_cast<int>(all);
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
  }
};

}  // namespace

IBusyCounters& PlatformBusyCounters() {
  static PlatformCounters counters;
  return counters;
}

}  // namespace korvane
