// What the processor says of itself through CPUID, decoded from raw leaves. The
// instruction sits behind CpuidSource so the decoding is tested with tables.
#pragma once

#include <cstdint>
#include <string>

namespace kv98::measure {

struct CpuidRegs {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

class CpuidSource {
 public:
  virtual ~CpuidSource() = default;
  // The registers CPUID answers for a leaf and sub-leaf.
  virtual CpuidRegs Query(uint32_t leaf, uint32_t subleaf) const = 0;
};

// The processor this code runs on.
class HardwareCpuid final : public CpuidSource {
 public:
  CpuidRegs Query(uint32_t leaf, uint32_t subleaf) const override;
};

struct CacheLevel {
  int level = 0;    // 1, 2, 3
  char type = 'U';  // 'D' data, 'I' instruction, 'U' unified
  uint32_t sizeKB = 0;
};

struct CpuFacts {
  std::string vendor;  // "GenuineIntel", "AuthenticAMD", ...
  std::string brand;   // brand string, trimmed; empty when the processor has none
  uint32_t family = 0, model = 0, stepping = 0;  // with extended family/model folded in
  bool mmx = false, amd3dnow = false, sse = false, psn = false;
  std::string serial;  // "XXXX-XXXX-..." when the serial number is readable, else ""
  CacheLevel caches[8];
  int cacheCount = 0;
};

CpuFacts DecodeCpuid(const CpuidSource& cpuid);

// "Vendor Family f Model m Stepping s".
std::string CpuIdText(const CpuFacts& facts);

}  // namespace kv98::measure
