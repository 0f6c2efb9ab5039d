// Checks that test programs really run as Win32 programs on the bench.
#include <windows.h>

#include <gtest/gtest.h>

TEST(Bench, RunsAsWin64Process) {
  // The process itself is 64-bit (the machine's architecture would not
  // tell a 32-bit build apart), and not a 32-bit one under WOW64.
  EXPECT_EQ(sizeof(void*), 8u);
  BOOL wow64 = TRUE;
  ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  EXPECT_FALSE(wow64);
}
