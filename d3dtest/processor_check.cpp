// Processor check: GetSystemInfo's processor type first, then CPUID.
#include "processor_check.h"

#include <cstring>

#include "cpu_info.h"
#include "dd_module_state.h"

namespace korvandd {

namespace {

constexpr DWORD kIntel386 = 386, kIntel486 = 486, kIntel586 = 586;
constexpr uint32_t kNoLeaf1 = 0xBAD;  // signature and features when leaf 1 is missing

struct Identification {
  bool decided = false;  // class known without CPUID
  int preset = 0;
  char vendor[13] = {};
  uint32_t signature = kNoLeaf1;
  uint32_t features = kNoLeaf1;
};

// Steps shared by both classes.
Identification Identify() {
  Identification id;
  ICpuInfo& cpu = CpuInfo();
  DWORD type = cpu.ProcessorType();
  if (type == kIntel386 || type == kIntel486) {
    id.decided = true;
    id.preset = type == kIntel386 ? 3 : 4;
    return id;
  }
  // A processor without CPUID that is not reported as a Pentium is taken as
  // an 80486-class part (the earliest ones had no CPUID).
  id.preset = type == kIntel586 ? 5 : 4;
  if (!cpu.HasCpuid()) {
    id.decided = true;
    return id;
  }
  CpuidResult leaf0 = cpu.Cpuid(0);
  std::memcpy(id.vendor + 0, &leaf0.ebx, 4);
  std::memcpy(id.vendor + 4, &leaf0.edx, 4);
  std::memcpy(id.vendor + 8, &leaf0.ecx, 4);
  if (leaf0.eax >= 1) {
    CpuidResult leaf1 = cpu.Cpuid(1);
    id.signature = leaf1.eax;
    id.features = leaf1.edx;
  }
  return id;
}

int Family(uint32_t signature) { return static_cast<int>((signature >> 8) & 15); }

}  // namespace

int BasicProcessorClass() {
  Identification id = Identify();
  if (id.decided) return id.preset;
  return Family(id.signature);
}

bool HasTimeStampCounter() {
  ICpuInfo& cpu = CpuInfo();
  if (!cpu.HasCpuid()) return false;
  if (cpu.Cpuid(0).eax < 1) return false;
  return (cpu.Cpuid(1).edx & (1u << 4)) != 0;
}

int ExtendedProcessorClass() {
  Identification id = Identify();
  if (id.decided) return id.preset;
  int cls = Family(id.signature);
  bool amd = std::strcmp(id.vendor, "AuthenticAMD") == 0;
  bool cyrix = std::strcmp(id.vendor, "CyrixInstead") == 0;
  if (amd || cyrix) cls = 5;
  if (cyrix || !HasTimeStampCounter()) DDState().useClockTiming = true;
  // Asked without checking the highest extended leaf.
  if (CpuInfo().Cpuid(0x80000001u).edx & (1u << 31)) cls = 6;  // 3DNow!
  if (id.features & (1u << 25)) cls = 65;                      // SSE
  return cls;
}

}  // namespace korvandd
