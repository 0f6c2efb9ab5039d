// What the processor check reads from the platform: the processor type of
// GetSystemInfo and the CPUID instruction. Tests install a fed one.
#pragma once

#include <windows.h>

#include <cstdint>

namespace korvandd {

struct CpuidResult {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

class ICpuInfo {
 public:
  virtual ~ICpuInfo() = default;
  // SYSTEM_INFO::dwProcessorType (386, 486, 586, 8664 ...).
  virtual DWORD ProcessorType() = 0;
  // Whether the ID flag (bit 21 of EFLAGS) can be toggled.
  virtual bool HasCpuid() = 0;
  // CPUID of the leaf (sub-leaf 0).
  virtual CpuidResult Cpuid(uint32_t leaf) = 0;
};

// The processor the checks read: the real one unless a test installed another.
ICpuInfo& CpuInfo();
// Installs a processor for the checks (null: the real one); answers the previous.
ICpuInfo* SetCpuInfo(ICpuInfo* info);

}  // namespace korvandd
