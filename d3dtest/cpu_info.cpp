// The real processor: GetSystemInfo and the compiler's CPUID intrinsics.
#include "cpu_info.h"

#include <cpuid.h>
#include <x86intrin.h>

namespace korvandd {

namespace {

constexpr unsigned long long kIdFlag = 1ull << 21;

class PlatformCpuInfo final : public ICpuInfo {
 public:
  DWORD ProcessorType() override {
    SYSTEM_INFO si = {};
    GetSystemInfo(&si);
    return si.dwProcessorType;
  }
  bool HasCpuid() override {
    // The ID flag can be changed only on processors with CPUID.
    auto original = __readeflags();
    __writeeflags(original ^ kIdFlag);
    auto toggled = __readeflags();
    __writeeflags(original);
    return ((original ^ toggled) & kIdFlag) != 0;
  }
  CpuidResult Cpuid(uint32_t leaf) override {
    CpuidResult r;
    __cpuid(leaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
  }
};

PlatformCpuInfo g_platform;
ICpuInfo* g_info = &g_platform;

}  // namespace

ICpuInfo& CpuInfo() { return *g_info; }

ICpuInfo* SetCpuInfo(ICpuInfo* info) {
  ICpuInfo* previous = g_info;
  g_info = info ? info : &g_platform;
  return previous == &g_platform ? nullptr : previous;
}

}  // namespace korvandd
