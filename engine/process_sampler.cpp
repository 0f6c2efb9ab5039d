// Process sampling with Toolhelp32 snapshots and GetProcessTimes.
#include "process_sampler.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cwchar>
#include <map>

#include "measure/stopwatch.h"
#include "os_version.h"
#include "unique_handle.h"

namespace kv98 {
namespace {

unsigned long long Ticks(const FILETIME& ft) {
  return (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

std::map<DWORD, std::wstring> ProcessNames() {
  std::map<DWORD, std::wstring> names;
  korvane::UniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return names;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = Process32FirstW(snapshot.get(), &entry); ok;
       ok = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID != 0) names[entry.th32ProcessID] = entry.szExeFile;
  }
  return names;
}

// Kernel + user time of the live threads of every process.
std::map<DWORD, unsigned long long> ThreadTimesByProcess() {
  std::map<DWORD, unsigned long long> times;
  korvane::UniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return times;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = Thread32First(snapshot.get(), &entry); ok;
       ok = Thread32Next(snapshot.get(), &entry)) {
    korvane::UniqueKernelHandle thread(
        OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID));
    if (!thread) continue;
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread.get(), &created, &exited, &kernel, &user)) continue;
    times[entry.th32OwnerProcessID] += Ticks(kernel) + Ticks(user);
  }
  return times;
}

bool ReadProcessTimes(DWORD pid, unsigned long long* cpu) {
  korvane::UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return false;
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return false;
  *cpu = Ticks(kernel) + Ticks(user);
  return true;
}

}  // namespace

// Why: Wine 8 answers GetProcessTimes for another process with figures that
// barely move however busy it is (a child spinning at 90 % of a processor,
// checked against its own thread times, gained 20 ms in 245 ms), while
// GetThreadTimes on that process's threads is right. On Wine the threads are
// summed instead; on Windows the process's own totals (which also count its
// ended threads) are used.
bool ProcessTimesFromThreads() {
  static const bool onWine = !WineVersion().empty();
  return onWine;
}

std::vector<ProcessTimes> SampleProcessTimes() {
  std::vector<ProcessTimes> samples;
  const bool fromThreads = ProcessTimesFromThreads();
  std::map<DWORD, unsigned long long> threadTimes;
  if (fromThreads) threadTimes = ThreadTimesByProcess();
  for (const auto& [pid, name] : ProcessNames()) {
    unsigned long long cpu = 0;
    if (fromThreads) {
      const auto it = threadTimes.find(pid);
      if (it == threadTimes.end()) continue;
      cpu = it->second;
    } else if (!ReadProcessTimes(pid, &cpu)) {
      continue;
    }
    samples.push_back({pid, name, cpu});
  }
  return samples;
}

std::vector<HogApp> FindHogs(const std::vector<ProcessTimes>& before,
                             const std::vector<ProcessTimes>& after, double wallSeconds,
                             double thresholdPercent) {
  std::vector<HogApp> hogs;
  if (wallSeconds <= 0) return hogs;
  std::map<DWORD, const ProcessTimes*> first;
  for (const ProcessTimes& p : before) first[p.pid] = &p;
  for (const ProcessTimes& p : after) {
    const auto it = first.find(p.pid);
    // A pid reused by a new program in between is not the same program.
    if (it == first.end() || it->second->name != p.name || p.cpu < it->second->cpu) continue;
    const double percent = static_cast<double>(p.cpu - it->second->cpu) / 1e7 / wallSeconds * 100;
    if (percent >= thresholdPercent) hogs.push_back({p.pid, p.name, percent});
  }
  std::sort(hogs.begin(), hogs.end(),
            [](const HogApp& a, const HogApp& b) { return a.percent > b.percent; });
  return hogs;
}

std::vector<HogApp> MeasureHogs(DWORD windowMs, double thresholdPercent) {
  kv98::measure::Stopwatch wall;
  const std::vector<ProcessTimes> before = SampleProcessTimes();
  const double start = wall.Seconds();
  Sleep(windowMs);
  const std::vector<ProcessTimes> after = SampleProcessTimes();
  // Each sample takes time of its own; count the wall time from the middle of
  // the first to the end of the second.
  return FindHogs(before, after, wall.Seconds() - start / 2, thresholdPercent);
}

std::wstring HogAppsText(const std::vector<HogApp>& hogs) {
  std::wstring text;
  for (const HogApp& h : hogs) {
    if (!text.empty()) text += L", ";
    wchar_t percent[16];
    swprintf(percent, 16, L" (%.0f%%)", h.percent);
    text += h.name + percent;
  }
  return text;
}

namespace {

struct WindowOwners {
  std::vector<DWORD> pids;
};

BOOL CALLBACK CollectOwner(HWND hwnd, LPARAM param) {
  if (!IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER) != nullptr) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  auto* owners = reinterpret_cast<WindowOwners*>(param);
  if (pid != 0 && std::find(owners->pids.begin(), owners->pids.end(), pid) == owners->pids.end()) {
    owners->pids.push_back(pid);
  }
  return TRUE;
}

}  // namespace

std::wstring RunningAppsText(const std::vector<DWORD>& excludedPids) {
  WindowOwners owners;
  EnumWindows(CollectOwner, reinterpret_cast<LPARAM>(&owners));
  const std::map<DWORD, std::wstring> names = ProcessNames();
  std::vector<std::wstring> listed;
  for (DWORD pid : owners.pids) {
    if (std::find(excludedPids.begin(), excludedPids.end(), pid) != excludedPids.end()) continue;
    const auto it = names.find(pid);
    if (it == names.end()) continue;
    const bool seen = std::any_of(listed.begin(), listed.end(), [&](const std::wstring& n) {
      return _wcsicmp(n.c_str(), it->second.c_str()) == 0;
    });
    if (!seen) listed.push_back(it->second);
  }
  std::wstring text;
  for (const std::wstring& n : listed) {
    if (!text.empty()) text += L", ";
    text += n;
  }
  return text;
}

}  // namespace kv98
