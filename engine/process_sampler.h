// Running programs: which ones use much processor time (sampled over a short
// window) and which others own a visible window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kv98 {

struct ProcessTimes {
  DWORD pid = 0;
  std::wstring name;           // executable file name
  unsigned long long cpu = 0;  // kernel + user time, 100 ns units
};

struct HogApp {
  DWORD pid = 0;
  std::wstring name;
  double percent = 0;  // of one processor
};

// Every process whose times can be read (Toolhelp32 + GetProcessTimes, or the
// sum of its threads' times where the platform's process times are unreliable).
std::vector<ProcessTimes> SampleProcessTimes();

// True where process times are taken from the threads (Wine).
bool ProcessTimesFromThreads();

// Processes present in both samples that used at least thresholdPercent of one
// processor over wallSeconds, busiest first (pure, for tests).
std::vector<HogApp> FindHogs(const std::vector<ProcessTimes>& before,
                             const std::vector<ProcessTimes>& after, double wallSeconds,
                             double thresholdPercent);

// Samples for windowMs and answers the hogs.
std::vector<HogApp> MeasureHogs(DWORD windowMs, double thresholdPercent);

// "name (NN%)" joined by ", ".
std::wstring HogAppsText(const std::vector<HogApp>& hogs);

// Executable names of the processes owning a visible top-level window, without
// those listed, each once, joined by ", ".
std::wstring RunningAppsText(const std::vector<DWORD>& excludedPids);

}  // namespace kv98
