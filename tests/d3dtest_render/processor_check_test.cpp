// Processor classes from fed processor types and CPUID values.
#include <gtest/gtest.h>

#include "cpu_info.h"
#include "dd_module_state.h"
#include "processor_check.h"
#include "rate_test_support.h"
#include "rendering_rate/rate_workload.h"

namespace {

using ddrender_test::FakeCpu;
using ddrender_test::ScopedCpu;

// Feeds made-up processors to the class functions and checks the class numbers that come back, the
// time-stamp counter test and the frame count chosen for a class. A FakeCpu supplies the processor
// type and CPUID leaves, and a ScopedCpu makes it current until the scope ends. The module's state
// outlives a test, so tests that read the clock-timing flag reset that state first. One test asks
// the real processor instead.
constexpr uint32_t kTsc = 1u << 4, kSse = 1u << 25, k3dNow = 1u << 31;

struct Processor {
  const char* name;
  DWORD type;
  bool cpuid;
  uint32_t maxLeaf;
  const char* vendor;
  uint32_t signature;  // leaf 1 EAX
  uint32_t features;   // leaf 1 EDX
  uint32_t extended;   // leaf 0x80000001 EDX
  int basic;
  int extendedClass;
  bool clockTiming;
};

// The family sits in bits 8 to 11 of the signature: 0x52C gives 5 and 0xF29 gives 15. Genuine
// Intel parts with SSE become 65 in the extended class, and so does the AMD row with both
// features, while 3DNow! alone lifts the K6-2 from 5 to 6. The last row fills leaf 1 but reports 0
// as the highest leaf, so its data must be ignored and the class is 11.
const Processor kProcessors[] = {
    {"80386", 386, false, 0, "", 0, 0, 0, 3, 3, false},
    {"80486 (type decides even with CPUID)", 486, true, 1, "GenuineIntel", 0x435, 0, 0, 4, 4,
     false},
    {"Pentium without CPUID", 586, false, 0, "", 0, 0, 0, 5, 5, false},
    {"other type without CPUID", 8664, false, 0, "", 0, 0, 0, 4, 4, false},
    {"Pentium", 586, true, 1, "GenuineIntel", 0x52C, kTsc, 0, 5, 5, false},
    {"Pentium Pro", 586, true, 2, "GenuineIntel", 0x617, kTsc, 0, 6, 6, false},
    {"Pentium III with SSE", 586, true, 3, "GenuineIntel", 0x673, kTsc | kSse, 0, 6, 65, false},
    {"Pentium 4", 8664, true, 2, "GenuineIntel", 0xF29, kTsc | kSse, 0, 15, 65, false},
    {"Athlon without 3DNow! or SSE", 586, true, 1, "AuthenticAMD", 0x612, kTsc, 0, 6, 5, false},
    {"K6-2 with 3DNow!", 586, true, 1, "AuthenticAMD", 0x58C, kTsc, k3dNow, 5, 6, false},
    {"Athlon XP with 3DNow! and SSE", 586, true, 1, "AuthenticAMD", 0x681, kTsc | kSse, k3dNow, 6,
     65, false},
    {"Cyrix with a time-stamp counter", 586, true, 1, "CyrixInstead", 0x600, kTsc, 0, 6, 5, true},
    {"Pentium without a time-stamp counter", 586, true, 1, "GenuineIntel", 0x521, 0, 0, 5, 5, true},
    {"CPUID without leaf 1", 586, true, 0, "GenuineIntel", 0x673, kTsc | kSse, 0, 11, 11, true},
};

TEST(ProcessorCheck, ClassesFromProcessorTypeAndCpuid) {
  for (const Processor& p : kProcessors) {
    SCOPED_TRACE(p.name);
    // The clock-timing flag is sticky, so without a reset one row's true would leak into the next.
    korvandd::ResetDDState();
    FakeCpu cpu;
    cpu.type = p.type;
    cpu.cpuid = p.cpuid;
    // SetVendor reads twelve bytes, so the padding keeps the rows with an empty vendor within the
    // buffer.
    cpu.SetVendor(p.maxLeaf, (std::string(p.vendor) + std::string(12, '\0')).c_str());
    cpu.leaves[1] = {p.signature, 0, 0, p.features};
    cpu.leaves[0x80000001u] = {0, 0, 0, p.extended};
    ScopedCpu scoped(&cpu);

    EXPECT_EQ(korvandd::BasicProcessorClass(), p.basic);
    // Read between the two calls because the basic class must leave the flag alone; only the
    // extended class may set it.
    EXPECT_FALSE(korvandd::DDState().useClockTiming);
    EXPECT_EQ(korvandd::ExtendedProcessorClass(), p.extendedClass);
    EXPECT_EQ(korvandd::DDState().useClockTiming, p.clockTiming);
  }
  korvandd::ResetDDState();
}

TEST(ProcessorCheck, ClockTimingIsNeverCleared) {
  korvandd::ResetDDState();
  FakeCpu cpu;
  cpu.SetVendor(1, "CyrixInstead");
  cpu.leaves[1] = {0x600, 0, 0, kTsc};
  {
    ScopedCpu scoped(&cpu);
    korvandd::ExtendedProcessorClass();
  }
  ASSERT_TRUE(korvandd::DDState().useClockTiming);
  // The same signature and features under another vendor now give class 6, a case that would not
  // set the flag itself, so a true flag afterwards can only be left over from the first call.
  cpu.SetVendor(1, "GenuineIntel");
  ScopedCpu scoped(&cpu);
  EXPECT_EQ(korvandd::ExtendedProcessorClass(), 6);
  EXPECT_TRUE(korvandd::DDState().useClockTiming);
  korvandd::ResetDDState();
}

TEST(ProcessorCheck, TimeStampCounterFromLeaf1) {
  FakeCpu cpu;
  cpu.SetVendor(1, "GenuineIntel");
  cpu.leaves[1] = {0x52C, 0, 0, kTsc};
  ScopedCpu scoped(&cpu);
  EXPECT_TRUE(korvandd::HasTimeStampCounter());
  // Sets every bit except the tested one, so a check for a nonzero register or for a wrong bit
  // would fail here.
  cpu.leaves[1].edx = ~kTsc;
  EXPECT_FALSE(korvandd::HasTimeStampCounter());
  cpu.leaves[1].edx = kTsc;
  // The feature bit is still set in leaf 1, yet without CPUID the answer has to be false.
  cpu.cpuid = false;
  EXPECT_FALSE(korvandd::HasTimeStampCounter());
}

TEST(ProcessorCheckPlatform, X64ProcessorHasCpuidAndAFamily) {
  // Every x86-64 processor lets the ID flag be toggled and has leaf 1.
  EXPECT_TRUE(korvandd::CpuInfo().HasCpuid());
  EXPECT_GE(korvandd::CpuInfo().Cpuid(0).eax, 1u);
  EXPECT_TRUE(korvandd::HasTimeStampCounter());
  EXPECT_GE(korvandd::BasicProcessorClass(), 5);
}

TEST(FrameCount, ByBasicProcessorClass) {
  // Only classes 3, 4 and 5 have counts of their own; anything else, including 0 and negative
  // values, falls to 1000.
  struct {
    int processorClass;
    int32_t frames;
  } cases[] = {{3, 200},   {4, 200},   {5, 450},  {6, 1000}, {11, 1000},
               {15, 1000}, {65, 1000}, {2, 1000}, {0, 1000}, {-1, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processorClass);
    EXPECT_EQ(korvandd::FrameCountForClass(c.processorClass), c.frames);
  }
}

}  // namespace
