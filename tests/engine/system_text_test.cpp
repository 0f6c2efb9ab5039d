// The texts the engine builds from what the system reports: product name by
// build, power status, acceleration level, busy programs; and 16-bit saturation.
#include <gtest/gtest.h>

#include "display_info.h"
#include "os_version.h"
#include "process_sampler.h"
#include "saturate.h"
#include "system_descriptions.h"

// Feeds fixed inputs to the functions that turn raw system figures into text or numbers, so
// wording and limits are checked without depending on the machine. Most tests walk a table of
// cases and name the current one in the failure message. The busy-program test instead builds two
// process samples by hand and follows them through selection and formatting.
TEST(SystemText, ProductNameByBuild) {
  // The build number overrides the name: at 22631 the 10 becomes 11 while the edition stays, and
  // at 19045 nothing changes.
  struct Case {
    const wchar_t* name;
    unsigned long build;
    const wchar_t* expected;
  } cases[] = {
      {L"Windows 10 Pro", 19045, L"Windows 10 Pro"},
      {L"Windows 10 Pro", 22631, L"Windows 11 Pro"},
      {L"Windows 7 Ultimate", 7601, L"Windows 7 Ultimate"},
      {L"Windows Server 2022 Datacenter", 20348, L"Windows Server 2022 Datacenter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.build);
    EXPECT_EQ(kv98::ProductNameForBuild(c.name, c.build), c.expected);
  }
}

// Battery flag 128 means no battery, 8 charging and 255 unknown. A lifetime of DWORD(-1) means the
// time is not known and leaves that part out, while 4800 seconds is 80 minutes, shown as 1:20.
TEST(SystemText, PowerStatus) {
  struct Case {
    const char* name;
    BYTE ac, flag, percent;
    DWORD lifeSeconds;
    const wchar_t* expected;
  } cases[] = {
      {"desktop", 1, 128, 255, DWORD(-1), L"AC power, no battery"},
      {"laptop on battery", 0, 0, 57, 4800, L"Battery power, 57% charged, 1:20 left"},
      {"charging", 1, 8, 90, DWORD(-1), L"AC power, 90% charged, charging"},
      {"nothing known", 255, 255, 255, DWORD(-1), L"Power source unknown, battery state unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SYSTEM_POWER_STATUS s{};
    s.ACLineStatus = c.ac;
    s.BatteryFlag = c.flag;
    s.BatteryLifePercent = c.percent;
    s.BatteryLifeTime = c.lifeSeconds;
    s.BatteryFullLifeTime = DWORD(-1);
    EXPECT_EQ(kv98::PowerStatusText(s), c.expected);
  }
}

// Duplicates are judged by whole names, so ISA is kept although EISA contains it. Names stay in
// order of first appearance, and empty ones leave no stray comma.
TEST(SystemText, BusAdaptersEachOnce) {
  struct Case {
    const char* name;
    std::vector<std::wstring> ids;
    const wchar_t* expected;
  } cases[] = {
      {"none", {}, L"unknown"},
      {"only empty identifiers", {L"", L""}, L"unknown"},
      {"repeated", {L"PCI", L"ISA", L"PCI"}, L"PCI, ISA"},
      {"one name inside another", {L"EISA", L"ISA"}, L"EISA, ISA"},
      {"empty between", {L"PCI", L"", L"ACPI BIOS"}, L"PCI, ACPI BIOS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kv98::BusListText(c.ids), c.expected);
  }
}

TEST(SystemText, AccelerationLevel) {
  EXPECT_EQ(kv98::AccelerationLevelText(0), L"Full acceleration");
  EXPECT_EQ(kv98::AccelerationLevelText(3), L"Acceleration level 3 of 5");
  EXPECT_EQ(kv98::AccelerationLevelText(5), L"No acceleration");
}

TEST(SystemText, HogsFromTwoSamples) {
  using kv98::ProcessTimes;
  // A process is matched by id and name together. busy.exe gains 9,000,000 of 10,000,000 units, or
  // 90 %, and idle.exe only 0.01 %; process 50 has no earlier sample to subtract, so it is left
  // out.
  const std::vector<ProcessTimes> before = {
      {10, L"busy.exe", 0}, {20, L"idle.exe", 1000}, {30, L"old.exe", 0}, {40, L"half.exe", 0}};
  // One second apart (10,000,000 units of 100 ns).
  const std::vector<ProcessTimes> after = {{10, L"busy.exe", 9'000'000},
                                           {20, L"idle.exe", 2000},
                                           {30, L"new.exe", 9'000'000},  // pid reused
                                           {40, L"half.exe", 5'000'000},
                                           {50, L"started.exe", 9'000'000}};
  const auto hogs = kv98::FindHogs(before, after, 1.0, 25);
  ASSERT_EQ(hogs.size(), 2u);
  EXPECT_EQ(hogs[0].name, L"busy.exe");
  EXPECT_NEAR(hogs[0].percent, 90, 1e-9);
  EXPECT_EQ(hogs[1].name, L"half.exe");
  EXPECT_EQ(kv98::HogAppsText(hogs), L"busy.exe (90%), half.exe (50%)");
  // With no time between the samples there is no rate to work out, so the list is empty.
  EXPECT_TRUE(kv98::FindHogs(before, after, 0, 25).empty());
  EXPECT_EQ(kv98::HogAppsText({}), L"");
}

// Halves round up, so 12.5 gives 13; negative values become 0 and large ones stop at 32767, the
// highest a short can hold.
TEST(SystemText, SaturateShort) {
  struct Case {
    double in;
    short out;
  } cases[] = {{0, 0},           {-5, 0},        {12.4, 12},   {12.5, 13},
               {32766.6, 32767}, {40000, 32767}, {1e12, 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(kv98::SaturateShort(c.in), c.out);
  }
  // Comparisons with NaN are false, so limits alone would not catch it.
  EXPECT_EQ(kv98::SaturateShort(std::nan("")), 0);
}
