// The platform's busy counters: another process's work shows as the
// machine's and not as ours, and our own work shows as ours.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/busy_counters.h"
#include "run/figure_gauge.h"

namespace korvane {
namespace {

double ThreadSeconds(HANDLE thread) {
  FILETIME c, e, k, u;
  if (!GetThreadTimes(thread, &c, &e, &k, &u)) return 0;
  const auto value = [](const FILETIME& t) {
    return static_cast<double>(static_cast<unsigned long long>(t.dwHighDateTime) << 32 |
                               t.dwLowDateTime);
  };
  return (value(k) + value(u)) / 1e7;
}

TEST(BusyCountersTest, AnotherProcessSpinningCountsAsOtherLoad) {
  IBusyCounters& counters = PlatformBusyCounters();
  ASSERT_GE(counters.Processors(), 1);

  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring folder = self;
  folder = folder.substr(0, folder.find_last_of(L'\\') + 1);
  const std::wstring child = folder + L"..\\engine\\engine_busy_child.exe";
  const std::wstring eventName = L"korvane_gauge_child_" + std::to_wstring(GetCurrentProcessId());
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  ASSERT_NE(started, nullptr);
  std::wstring command = L"\"" + child + L"\" 60000 " + eventName;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(child.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &si, &pi))
      << GetLastError();
  EXPECT_EQ(WaitForSingleObject(started, 30000), WAIT_OBJECT_0) << "the child did not start";
  CloseHandle(started);

  // The machine may be busy with other work: the child's own thread time says
  // how much of a processor it had, and the gauge must see at least that.
  // A stretch in which it had too little to tell is measured again.
  double childShare = 0, load = 0;
  for (int attempt = 0; attempt < 10 && childShare < 0.4; ++attempt) {
    BusyTimes before, after;
    const double child0 = ThreadSeconds(pi.hThread);
    ASSERT_TRUE(counters.Read(before));
    const DWORD waitStart = GetTickCount();
    while (GetTickCount() - waitStart < 500) WaitForSingleObject(pi.hProcess, 50);
    ASSERT_TRUE(counters.Read(after));
    childShare = (ThreadSeconds(pi.hThread) - child0) / (after.wall - before.wall);
    load = OtherLoad(before, after, counters.Processors());
  }
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (childShare < 0.4) GTEST_SKIP() << "the child never had 40 % of a processor";
  // Tick granularity of the system's counters: a little below the child's share.
  EXPECT_GE(load, childShare - 0.15) << "child share " << childShare;
}

TEST(BusyCountersTest, OurOwnWorkIsCountedAsOurs) {
  IBusyCounters& counters = PlatformBusyCounters();
  BusyTimes before, after;
  ASSERT_TRUE(counters.Read(before));
  const HANDLE thread = GetCurrentThread();
  const double own0 = ThreadSeconds(thread);
  volatile unsigned long long spin = 0;
  while (ThreadSeconds(thread) - own0 < 0.3) {
    for (int i = 0; i < 100000; ++i) spin = spin + i;
  }
  ASSERT_TRUE(counters.Read(after));
  EXPECT_GE(after.processBusy - before.processBusy, 0.25);
  EXPECT_GE(after.systemBusy - before.systemBusy, 0.25);
}

}  // namespace
}  // namespace korvane
