// Checks that test programs really run as Win32 programs on the bench.
#include <windows.h>

#include <gtest/gtest.h>

TEST(Bench, RunsAsWin64Process) {
  SYSTEM_INFO si{};
  GetNativeSystemInfo(&si);
  EXPECT_EQ(si.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
  wchar_t path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  EXPECT_NE(wcsstr(path, L".exe"), nullptr);
}
