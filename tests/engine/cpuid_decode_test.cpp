// CPUID decoding against tables of leaves shaped like those of real processors.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>

#include "measure/cpu_identity.h"

namespace m = kv98::measure;

namespace {

// Answers the leaves it holds; every other leaf reads as zeros, as processors
// answer leaves past their maximum.
class TableCpuid : public m::CpuidSource {
 public:
  void Set(uint32_t leaf, uint32_t sub, m::CpuidRegs r) { leaves_[{leaf, sub}] = r; }
  void SetText(uint32_t leaf, const char* text16) {
    m::CpuidRegs r;
    std::memcpy(&r, text16, 16);
    Set(leaf, 0, r);
  }
  m::CpuidRegs Query(uint32_t leaf, uint32_t sub) const override {
    const auto it = leaves_.find({leaf, sub});
    return it == leaves_.end() ? m::CpuidRegs{} : it->second;
  }

 private:
  std::map<std::pair<uint32_t, uint32_t>, m::CpuidRegs> leaves_;
};

void SetVendor(TableCpuid& t, uint32_t maxLeaf, const char* v12) {
  m::CpuidRegs r{maxLeaf, 0, 0, 0};
  std::memcpy(&r.ebx, v12, 4);
  std::memcpy(&r.edx, v12 + 4, 4);
  std::memcpy(&r.ecx, v12 + 8, 4);
  t.Set(0, 0, r);
}

void SetBrand(TableCpuid& t, const char* brand48) {
  t.SetText(0x80000002, brand48);
  t.SetText(0x80000003, brand48 + 16);
  t.SetText(0x80000004, brand48 + 32);
}

}  // namespace

TEST(CpuidDecode, IntelWithExtendedModelAndLeaf4Caches) {
  TableCpuid t;
  SetVendor(t, 0x16, "GenuineIntel");
  // Family 6, extended model 9, model 14, stepping 10 (a Kaby Lake signature).
  t.Set(1, 0, {0x000906EA, 0, 0, (1u << 23) | (1u << 25)});
  // L1 data: 8 ways, 1 partition, 64-byte lines, 64 sets = 32 KB.
  t.Set(4, 0, {(1u << 5) | 1, (7u << 22) | 63, 63, 0});
  // L2 unified: 4 ways x 64 x 1024 sets = 256 KB.
  t.Set(4, 1, {(2u << 5) | 3, (3u << 22) | 63, 1023, 0});
  t.Set(0x80000000, 0, {0x80000008, 0, 0, 0});
  char brand[48] = "  Intel(R) Core(TM) i7-7700 CPU @ 3.60GHz";
  SetBrand(t, brand);

  const m::CpuFacts f = m::DecodeCpuid(t);
  EXPECT_EQ(f.vendor, "GenuineIntel");
  EXPECT_EQ(f.brand, "Intel(R) Core(TM) i7-7700 CPU @ 3.60GHz");
  EXPECT_EQ(f.family, 6u);
  EXPECT_EQ(f.model, 0x9Eu);
  EXPECT_EQ(f.stepping, 10u);
  EXPECT_TRUE(f.mmx);
  EXPECT_TRUE(f.sse);
  EXPECT_FALSE(f.psn);
  EXPECT_FALSE(f.amd3dnow);
  EXPECT_EQ(f.serial, "");
  ASSERT_EQ(f.cacheCount, 2);
  EXPECT_EQ(f.caches[0].level, 1);
  EXPECT_EQ(f.caches[0].type, 'D');
  EXPECT_EQ(f.caches[0].sizeKB, 32u);
  EXPECT_EQ(f.caches[1].level, 2);
  EXPECT_EQ(f.caches[1].type, 'U');
  EXPECT_EQ(f.caches[1].sizeKB, 256u);
  EXPECT_EQ(m::CpuIdText(f), "GenuineIntel Family 6 Model 158 Stepping 10");
}

TEST(CpuidDecode, AmdExtendedFamilyThreeDNowAndExtendedCacheLeaves) {
  TableCpuid t;
  SetVendor(t, 1, "AuthenticAMD");
  // Base family 15 + extended family 8 = 23, model 1 + ext 0x10 = 0x11, stepping 0.
  t.Set(1, 0, {0x00810F10, 0, 0, 1u << 23});
  t.Set(0x80000000, 0, {0x80000006, 0, 0, 0});
  t.Set(0x80000001, 0, {0, 0, 0, 1u << 31});
  t.Set(0x80000005, 0, {0, 0, 32u << 24, 64u << 24});
  t.Set(0x80000006, 0, {0, 0, 512u << 16, 8u << 18});  // L2 512 KB, L3 8 x 512 KB
  const m::CpuFacts f = m::DecodeCpuid(t);
  EXPECT_EQ(f.family, 23u);
  EXPECT_EQ(f.model, 0x11u);
  EXPECT_TRUE(f.amd3dnow);
  EXPECT_TRUE(f.mmx);
  EXPECT_FALSE(f.sse);
  EXPECT_EQ(f.brand, "");  // no brand leaves: callers fall back to the vendor
  ASSERT_EQ(f.cacheCount, 4);
  EXPECT_EQ(f.caches[0].sizeKB, 32u);
  EXPECT_EQ(f.caches[1].sizeKB, 64u);
  EXPECT_EQ(f.caches[2].sizeKB, 512u);
  EXPECT_EQ(f.caches[3].sizeKB, 4096u);
}

TEST(CpuidDecode, SerialNumberReadWhenLeaf3IsThere) {
  TableCpuid t;
  SetVendor(t, 3, "GenuineIntel");
  t.Set(1, 0, {0x00000673, 0, 0, (1u << 18) | (1u << 23) | (1u << 25)});
  t.Set(3, 0, {0, 0, 0x55556666, 0x33334444});
  const m::CpuFacts f = m::DecodeCpuid(t);
  EXPECT_TRUE(f.psn);
  EXPECT_EQ(f.serial, "0000-0673-3333-4444-5555-6666");
  EXPECT_EQ(f.family, 6u);
  EXPECT_EQ(f.model, 7u);
  EXPECT_EQ(f.stepping, 3u);
}

TEST(CpuidDecode, OldProcessorWithoutExtendedLeaves) {
  TableCpuid t;
  SetVendor(t, 1, "GenuineIntel");
  t.Set(1, 0, {0x00000543, 0, 0, 1u << 23});  // a Pentium MMX
  // Leaf 0x80000000 of such a processor answers a value without the top bit.
  t.Set(0x80000000, 0, {0x00000543, 0, 0, 0});
  const m::CpuFacts f = m::DecodeCpuid(t);
  EXPECT_EQ(f.family, 5u);
  EXPECT_EQ(f.model, 4u);
  EXPECT_TRUE(f.mmx);
  EXPECT_FALSE(f.amd3dnow);
  EXPECT_EQ(f.brand, "");
  EXPECT_EQ(f.cacheCount, 0);
}
