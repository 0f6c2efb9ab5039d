// The platform's busy counters. GetSystemTimes counts idle time inside kernel
// time, so the busy time is kernel + user - idle. Under Wine these are the
// host's counters: the other processes of the whole host show, not only the
// prefix's (checked with a busy host process beside a run). One reading costs
// 30 to 70 us there (measured: 30.7 us a reading over 2000), two per figure
// against a second or more of timed work.
//
// Wine's GetProcessTimes counts only the threads Wine knows. The threads a
// host library starts on its own are missed: during the OpenGL test Mesa's
// llvmpipe renders on one host thread per processor inside this process, and
// the gauge read 13.9 of 15 processors "other" with nothing else running.
// So under Wine (ntdll exports wine_get_version) this process's time is the
// host kernel's own count, getrusage(RUSAGE_SELF) issued as a raw x86-64
// Linux system call (PE code under Wine runs in the host process). Nothing of
// that runs on Windows.
#include "platform/busy_counters.h"

#include <windows.h>

#include <cstdint>

namespace korvane {
namespace {

double Seconds(const FILETIME& t) {
  ULARGE_INTEGER u;
  u.LowPart = t.dwLowDateTime;
  u.HighPart = t.dwHighDateTime;
  return static_cast<double>(u.QuadPart) / 1e7;  // 100 ns units
}

bool RunsOnWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

#if defined(__x86_64__)
// Seconds of user and system time of every thread of this host process, ended
// ones included; negative when the call failed.
double HostProcessSeconds() {
  constexpr int64_t kSysGetrusage = 98;
  constexpr int64_t kRusageSelf = 0;
  struct HostTime {
    int64_t seconds, microseconds;
  };
  struct HostUsage {
    HostTime user, system;
    int64_t rest[14];
  } usage{};
  int64_t result;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(kSysGetrusage), "D"(kRusageSelf), "S"(&usage)
               : "rcx", "r11", "memory");
  if (result != 0) return -1;
  return static_cast<double>(usage.user.seconds + usage.system.seconds) +
         static_cast<double>(usage.user.microseconds + usage.system.microseconds) / 1e6;
}
#else
double HostProcessSeconds() { return -1; }
#endif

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
    double own = Seconds(ownKernel) + Seconds(ownUser);
    if (wine_) {
      const double host = HostProcessSeconds();
      if (host >= 0) own = host;
    }
    out.systemBusy = Seconds(kernel) + Seconds(user) - Seconds(idle);
    out.processBusy = own;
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

 private:
  const bool wine_ = RunsOnWine();
};

}  // namespace

IBusyCounters& PlatformBusyCounters() {
  static PlatformCounters counters;
  return counters;
}

}  // namespace korvane
