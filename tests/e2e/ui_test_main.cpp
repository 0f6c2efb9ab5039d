// The window tests' main: runs every test, then ends the process at once.
//
// Why: one full parallel test run in about fifteen here saw this program
// report all its tests passed and then never end (until CTest's timeout),
// while its window, help viewer and COM objects had all gone with their tests.
// What is left after the last test is the loaded DLLs' detach code, which is
// not what these tests test; ending the process without it keeps a run whose
// tests passed from turning into a timeout. The result is on the output and
// in the exit code before the process ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::fflush(stdout);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
  return result;
}
