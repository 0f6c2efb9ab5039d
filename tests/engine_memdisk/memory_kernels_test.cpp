// The memory kernels move exactly the bytes asked for, in both instruction
// sets and both store kinds, and the measurement gives positive figures with
// a read curve that shows the caches.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "measure/memory_bench.h"
#include "measure/memory_kernels.h"
#include "measure/virtual_buffer.h"

namespace m = kv98::measure;

namespace {

struct KernelCase {
  const char* name;
  m::KernelSet set;
  bool streaming;
};

const KernelCase kKernelCases[] = {
    {"sse2", m::KernelSet::kSse2, false},
    {"sse2 streaming", m::KernelSet::kSse2, true},
    {"avx2", m::KernelSet::kAvx2, false},
    {"avx2 streaming", m::KernelSet::kAvx2, true},
};

bool Supported(m::KernelSet set) {
  return set == m::KernelSet::kSse2 || m::BestKernelSet() == m::KernelSet::kAvx2;
}

void FillCounting(unsigned char* data, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<unsigned char>(i * 7 + i / 251);
}

uint64_t XorOfWords(const unsigned char* data, size_t bytes) {
  uint64_t folded = 0;
  for (size_t i = 0; i < bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    folded ^= word;
  }
  return folded;
}

}  // namespace

TEST(MemoryKernels, MoveExactlyTheBytesAsked) {
  constexpr size_t kBytes = 64 * 1024;
  constexpr size_t kGuard = m::kKernelGranule;
  for (const KernelCase& c : kKernelCases) {
    SCOPED_TRACE(c.name);
    if (!Supported(c.set)) continue;
    const m::MemoryKernels& k = m::KernelsFor(c.set);
    m::VirtualBuffer src(kBytes), dst(kBytes + kGuard);
    ASSERT_TRUE(src && dst);
    FillCounting(src.data(), kBytes);

    EXPECT_EQ(k.read(src.data(), kBytes), XorOfWords(src.data(), kBytes));

    std::memset(dst.data(), 0xee, kBytes + kGuard);
    k.write(dst.data(), kBytes, 0x3c, c.streaming);
    EXPECT_EQ(std::vector<unsigned char>(dst.data(), dst.data() + kBytes),
              std::vector<unsigned char>(kBytes, 0x3c));
    EXPECT_EQ(dst.data()[kBytes], 0xee) << "wrote past the end";

    k.copy(dst.data(), src.data(), kBytes, c.streaming);
    EXPECT_EQ(std::memcmp(dst.data(), src.data(), kBytes), 0);
    EXPECT_EQ(dst.data()[kBytes], 0xee) << "copied past the end";
  }
}

TEST(MemoryKernels, BestSetIsAvx2WhereTheProcessorHasIt) {
  // IsProcessorFeaturePresent knows AVX2 only on newer systems; where it does,
  // the CPUID choice must agree with it.
  constexpr DWORD kAvx2Feature = 40;  // PF_AVX2_INSTRUCTIONS_AVAILABLE
  if (IsProcessorFeaturePresent(kAvx2Feature)) {
    EXPECT_EQ(m::BestKernelSet(), m::KernelSet::kAvx2);
  }
  EXPECT_STREQ(m::KernelSetName(m::KernelSet::kSse2), "SSE2");
}

TEST(MemoryBench, FiguresArePositiveAndTheCurveShowsTheCaches) {
  m::MemoryBenchOptions options;
  options.headlinePasses = 2;
  options.passes = 2;
  options.minPassSeconds = 0.005;
  m::MemoryFigures f;
  ASSERT_EQ(m::MeasureMemory(options, &f), S_OK);

  EXPECT_GT(f.readMBps, 500);
  EXPECT_GT(f.writeMBps, 500);
  EXPECT_GT(f.copyMBps, 500);
  EXPECT_NEAR(f.accessMBps, (f.readMBps + f.writeMBps + f.copyMBps) / 3, 1e-6 * f.accessMBps);
  EXPECT_GE(f.bufferBytes, size_t{16} << 20);

  ASSERT_EQ(f.curve.size(), static_cast<size_t>(m::kCurvePoints));
  size_t block = m::kCurveFirstBlock;
  double bestInCache = 0;
  for (const m::BlockRate& point : f.curve) {
    EXPECT_EQ(point.blockBytes, block < f.bufferBytes ? block : f.bufferBytes);
    EXPECT_GT(point.mbPerSecond, 0) << point.blockBytes;
    if (point.blockBytes <= (size_t{256} << 10) && point.mbPerSecond > bestInCache) {
      bestInCache = point.mbPerSecond;
    }
    block *= 2;
  }
  EXPECT_EQ(f.curve.back().blockBytes, f.bufferBytes);
  // Blocks that fit the inner caches read markedly faster than main memory.
  EXPECT_GT(bestInCache, 1.5 * f.curve.back().mbPerSecond);
}

TEST(MemoryBench, APassOfShortCallsReadsTheClockRarely) {
  // Each call takes 25 ns and each clock reading 100 ns, as for a 2 KB block
  // under Wine: the pass must count the calls' time, not the readings'.
  double now = 0;
  size_t calls = 0, readings = 0;
  const double rate = m::PassRate([&] { now += 25e-9, ++calls; }, 2048, 0.01,
                                  [&] {
                                    ++readings;
                                    now += 100e-9;
                                    return now;
                                  });
  EXPECT_LT(readings, calls / 1000);
  const double trueRate = 2048 / 25e-9 / (1 << 20);
  EXPECT_GT(rate, 0.95 * trueRate);
  EXPECT_LE(rate, trueRate);
}

TEST(MemoryBench, BestRateKeepsTheFastestPass) {
  int call = 0;
  // Pass 1 sleeps 40 ms per call, pass 2 sleeps 10 ms: 1 MB per call.
  const double rate = m::BestRate([&] { Sleep(call++ == 0 ? 40 : 10); }, size_t{1} << 20, 2, 0.001);
  EXPECT_GT(rate, 40.0);   // 1 MB in about 10 ms is about 100 MB/s
  EXPECT_LT(rate, 110.0);  // and never better than a 10 ms sleep allows
}
