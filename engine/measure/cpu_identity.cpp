// CPUID decoding: vendor, brand, signature, feature flags, serial, caches.
#include "measure/cpu_identity.h"

#include <cpuid.h>

#include <cstdio>
#include <cstring>

namespace kv98::measure {
namespace {

// Turns raw CPUID registers into processor facts. DecodeCpuid asks a CpuidSource for the highest
// basic and extended leaves first and reads further leaves only within those limits. RegsText and
// Trim make the strings, and one of two vendor-style readers fills the cache list through
// AddCache.
std::string RegsText(const uint32_t* regs, int count) {
  char text[64] = {};
  // The buffer is zeroed and the largest use is 12 registers, 48 of its 64 bytes, so a terminating
  // null remains.
  std::memcpy(text, regs, count * 4);
  return text;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

void AddCache(CpuFacts& f, int level, char type, uint32_t sizeKB) {
  // A size of 0 stands for an absent cache, and the limit of 8 is the length of the caches array.
  if (sizeKB == 0 || f.cacheCount >= 8) return;
  f.caches[f.cacheCount++] = CacheLevel{level, type, sizeKB};
}

// Deterministic cache parameters (leaf 4): one sub-leaf per cache until type 0.
void IntelCaches(const CpuidSource& cpuid, CpuFacts& f) {
  for (uint32_t sub = 0; sub < 8; ++sub) {
    const CpuidRegs r = cpuid.Query(4, sub);
    const uint32_t type = r.eax & 0x1f;
    if (type == 0) break;
    const uint32_t level = (r.eax >> 5) & 7;
    // CPUID stores these four values less one. 8 ways, 1 partition, 64-byte lines and 64 sets
    // multiply to 32768 bytes, or 32 KB.
    const uint64_t ways = ((r.ebx >> 22) & 0x3ff) + 1;
    const uint64_t partitions = ((r.ebx >> 12) & 0x3ff) + 1;
    const uint64_t line = (r.ebx & 0xfff) + 1;
    const uint64_t sets = static_cast<uint64_t>(r.ecx) + 1;
    const char kind = type == 1 ? 'D' : type == 2 ? 'I' : 'U';
    AddCache(f, static_cast<int>(level), kind,
             static_cast<uint32_t>(ways * partitions * line * sets / 1024));
  }
}

// AMD's extended leaves: 0x80000005 (L1) and 0x80000006 (L2, L3).
void AmdCaches(const CpuidSource& cpuid, uint32_t maxExtended, CpuFacts& f) {
  if (maxExtended >= 0x80000005) {
    const CpuidRegs r = cpuid.Query(0x80000005, 0);
    AddCache(f, 1, 'D', r.ecx >> 24);
    AddCache(f, 1, 'I', r.edx >> 24);
  }
  if (maxExtended >= 0x80000006) {
    const CpuidRegs r = cpuid.Query(0x80000006, 0);
    AddCache(f, 2, 'U', r.ecx >> 16);
    // The L3 field counts units of 512 KB, so 16 means 8192 KB.
    AddCache(f, 3, 'U', (r.edx >> 18) * 512);
  }
}

}  // namespace

CpuidRegs HardwareCpuid::Query(uint32_t leaf, uint32_t subleaf) const {
  CpuidRegs r;
  __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

CpuFacts DecodeCpuid(const CpuidSource& cpuid) {
  CpuFacts f;
  const CpuidRegs l0 = cpuid.Query(0, 0);
  const uint32_t maxLeaf = l0.eax;
  // The vendor text lies in EBX, EDX, ECX order; plain register order would scramble it.
  const uint32_t vendorRegs[3] = {l0.ebx, l0.edx, l0.ecx};
  f.vendor = RegsText(vendorRegs, 3);

  if (maxLeaf >= 1) {
    const CpuidRegs l1 = cpuid.Query(1, 0);
    const uint32_t baseFamily = (l1.eax >> 8) & 0xf;
    const uint32_t baseModel = (l1.eax >> 4) & 0xf;
    f.stepping = l1.eax & 0xf;
    f.family = baseFamily == 0xf ? baseFamily + ((l1.eax >> 20) & 0xff) : baseFamily;
    // The extended model becomes the high four bits. For EAX 0x000906EA the family is 6, the model
    // 0x9E (158) and the stepping 10.
    f.model = (baseFamily == 0xf || baseFamily == 0x6) ? baseModel + (((l1.eax >> 16) & 0xf) << 4)
                                                       : baseModel;
    f.mmx = (l1.edx >> 23) & 1;
    f.sse = (l1.edx >> 25) & 1;
    f.psn = (l1.edx >> 18) & 1;
    // Leaf 3 holds only the lower 64 bits of the serial; the upper 32 are the leaf 1 signature.
    // Six groups and five dashes take 29 characters, within the 40.
    if (f.psn && maxLeaf >= 3) {
      const CpuidRegs l3 = cpuid.Query(3, 0);
      char text[40];
      std::snprintf(text, sizeof text, "%04X-%04X-%04X-%04X-%04X-%04X", l1.eax >> 16,
                    l1.eax & 0xffff, l3.edx >> 16, l3.edx & 0xffff, l3.ecx >> 16, l3.ecx & 0xffff);
      f.serial = text;
    }
  }

  const uint32_t maxExtended = cpuid.Query(0x80000000, 0).eax;
  // An answer without the high bit set is no extended leaf number, so the extended leaves are then
  // left alone.
  const bool hasExtended = (maxExtended & 0x80000000) != 0;
  if (hasExtended && maxExtended >= 0x80000001) {
    f.amd3dnow = (cpuid.Query(0x80000001, 0).edx >> 31) & 1;
  }
  if (hasExtended && maxExtended >= 0x80000004) {
    uint32_t regs[12];
    // Each of three leaves yields 16 characters in EAX to EDX order, 48 in all.
    for (uint32_t i = 0; i < 3; ++i) {
      const CpuidRegs r = cpuid.Query(0x80000002 + i, 0);
      regs[i * 4 + 0] = r.eax;
      regs[i * 4 + 1] = r.ebx;
      regs[i * 4 + 2] = r.ecx;
      regs[i * 4 + 3] = r.edx;
    }
    f.brand = Trim(RegsText(regs, 12));
  }

  // An Intel processor whose highest leaf is below 4 takes the extended-leaf path, as do other
  // vendors.
  if (maxLeaf >= 4 && f.vendor == "GenuineIntel") {
    IntelCaches(cpuid, f);
  } else if (hasExtended) {
    AmdCaches(cpuid, maxExtended, f);
  }
  return f;
}

std::string CpuIdText(const CpuFacts& facts) {
  char text[128];
  std::snprintf(text, sizeof text, "%s Family %u Model %u Stepping %u", facts.vendor.c_str(),
                facts.family, facts.model, facts.stepping);
  return text;
}

}  // namespace kv98::measure
