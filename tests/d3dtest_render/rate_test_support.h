// Fakes and helpers for the rendering-rate tests: a fed processor, and the
// shared fakes of the clock, the message boxes and window creation.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>

#include "cpu_info.h"
#include "testcommon_fakes.h"

namespace ddrender_test {

using testfakes::FakeClock;
using testfakes::ScopedClock;

// A processor described by what GetSystemInfo and CPUID answer.
class FakeCpu final : public korvandd::ICpuInfo {
 public:
  DWORD type = 586;
  bool cpuid = true;
  std::map<uint32_t, korvandd::CpuidResult> leaves;  // missing leaves answer zeros

  // Leaf 0 with this highest leaf and vendor text.
  void SetVendor(uint32_t maxLeaf, const char vendor[13]);

  DWORD ProcessorType() override { return type; }
  bool HasCpuid() override { return cpuid; }
  korvandd::CpuidResult Cpuid(uint32_t leaf) override;
};

class ScopedCpu {
 public:
  explicit ScopedCpu(korvandd::ICpuInfo* cpu) : previous_(korvandd::SetCpuInfo(cpu)) {}
  ~ScopedCpu() { korvandd::SetCpuInfo(previous_); }
  ScopedCpu(const ScopedCpu&) = delete;
  ScopedCpu& operator=(const ScopedCpu&) = delete;

 private:
  korvandd::ICpuInfo* previous_;
};

using testfakes::CreatedWindow;
using testfakes::MessageRecorder;
using testfakes::ShownMessage;
using testfakes::WindowCreationWatcher;

// Both modules' shared state back to the state at load.
void ResetAllState();

}  // namespace ddrender_test
