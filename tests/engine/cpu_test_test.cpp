// CpuTest against the processor it runs on: identity and flags agree with CPUID
// read here, the measurements give plausible rates within the time allowed.
#include <cpuid.h>

#include <cstring>

#include "engine_test_support.h"

namespace {

// Checks one CpuTest object per test against figures obtained another way: CPUID leaves read
// directly, the Windows processor count, and its own detail lines. SetUp creates the object after
// the base class has started COM, and TearDown releases it before COM ends. The rate test runs the
// measurements first and then uses Details() to compare each returned total with its per-thread
// lines.
class CpuTestTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cpu_ = Create<ICpuTest>(CLSID_CpuTest);
    ASSERT_NE(cpu_, nullptr);
  }
  void TearDown() override {
    // The object has to go while the apartment still exists; releasing it after CoUninitialize
    // would call into a server that COM may have unloaded.
    cpu_.Reset();
    EngineTest::TearDown();
  }

  // Descriptions and values of the current details.
  std::vector<std::pair<std::wstring, float>> Details() {
    // Starts at -1 so that a failed count leaves the loop with nothing to read and the result
    // empty.
    short n = -1;
    EXPECT_EQ(cpu_->get_NDetails(&n), S_OK);
    std::vector<std::pair<std::wstring, float>> lines;
    for (short i = 0; i < n; ++i) {
      float v = -1;
      korvane::Bstr d;
      EXPECT_EQ(cpu_->get_Detail(i, &v), S_OK);
      EXPECT_EQ(cpu_->get_Description(i, d.out()), S_OK);
      lines.emplace_back(d.text(), v);
    }
    return lines;
  }

  ComPtr<ICpuTest> cpu_;
};

// Yields 0 or 1; the unsigned shift brings bit 31 down without sign extension.
unsigned Bit(unsigned reg, int bit) { return (reg >> bit) & 1; }

}  // namespace

TEST_F(CpuTestTest, FlagsAndIdentityAgreeWithCpuid) {
  unsigned a, b, c, d;
  __cpuid(0, a, b, c, d);
  char vendor[13] = {};
  // CPUID leaf 0 spreads the vendor text over EBX, EDX and ECX in that order, four characters
  // each. The thirteenth byte stays zero and ends the string.
  std::memcpy(vendor, &b, 4);
  std::memcpy(vendor + 4, &d, 4);
  std::memcpy(vendor + 8, &c, 4);
  unsigned eax1, ebx1, ecx1, edx1;
  __cpuid(1, eax1, ebx1, ecx1, edx1);
  unsigned maxExt, x1, x2, x3;
  __cpuid(0x80000000, maxExt, x1, x2, x3);
  unsigned edxExt = 0;
  // An extended leaf may be read only up to the reported maximum. Without leaf 0x80000001, edxExt
  // stays 0 and the test expects no 3DNow!.
  if (maxExt >= 0x80000001) {
    unsigned e0, e1, e2;
    __cpuid(0x80000001, e0, e1, e2, edxExt);
  }

  struct Flag {
    const char* name;
    // A pointer to a COM getter, so one loop can call all four through the same object; the
    // calling convention is part of its type.
    HRESULT (STDMETHODCALLTYPE ICpuTest::*get)(long*);
    unsigned bit;
  } flags[] = {
      {"MMX", &ICpuTest::get_HasMMX, Bit(edx1, 23)},
      {"3DNow!", &ICpuTest::get_Has3DNow, Bit(edxExt, 31)},
      {"SSE", &ICpuTest::get_HasKNI, Bit(edx1, 25)},
      {"PSN", &ICpuTest::get_HasPSN, Bit(edx1, 18)},
  };
  for (const Flag& f : flags) {
    SCOPED_TRACE(f.name);
    // Neither of the two valid answers, so a getter that returns S_OK without writing fails the
    // comparison below.
    long value = 0x1234;
    ASSERT_EQ((cpu_.Get()->*f.get)(&value), S_OK);
    // Flags use the Automation form of true, all bits set, so a set bit must read as -1 and not 1.
    EXPECT_EQ(value, f.bit ? -1 : 0);
  }

  korvane::Bstr idText, name, serial;
  ASSERT_EQ(cpu_->get_CpuIdText(idText.out()), S_OK);
  const std::wstring wideVendor(vendor, vendor + std::strlen(vendor));
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(idText.text().rfind(wideVendor + L" Family ", 0), 0u) << idText.text().c_str();
  const unsigned stepping = eax1 & 0xf;
  EXPECT_NE(idText.text().find(L" Stepping " + std::to_wstring(stepping)), std::wstring::npos);

  ASSERT_EQ(cpu_->get_CpuName(name.out()), S_OK);
  EXPECT_FALSE(name.text().empty());
  // The brand text fills three leaves of 16 bytes, 48 in all, and may use every one of them; the
  // 49th byte of the buffer guarantees a terminator.
  if (maxExt >= 0x80000004) {
    unsigned regs[12];
    for (unsigned i = 0; i < 3; ++i) {
      __cpuid(0x80000002 + i, regs[i * 4], regs[i * 4 + 1], regs[i * 4 + 2], regs[i * 4 + 3]);
    }
    char brand[49] = {};
    std::memcpy(brand, regs, 48);
    const std::wstring wideBrand(brand, brand + std::strlen(brand));
    // The engine's name is looked for inside the raw brand, not compared for equality, so it may
    // lack the padding spaces some processors put around the text.
    EXPECT_NE(wideBrand.find(name.text()), std::wstring::npos) << name.text().c_str();
  }

  ASSERT_EQ(cpu_->get_SerialNumber(serial.out()), S_OK);
  // Only the absent case has a known answer: without the flag the call still succeeds and gives an
  // empty text.
  if (!Bit(edx1, 18)) {
    EXPECT_EQ(serial.text(), L"");
  }
}

TEST_F(CpuTestTest, CountClockAndLoad) {
  short count = 0, mhz = 0, load = -1;
  ASSERT_EQ(cpu_->get_CpuCount(&count), S_OK);
  // Counts processors in every group, as a single group holds at most 64.
  EXPECT_EQ(static_cast<DWORD>(count), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  ASSERT_EQ(cpu_->get_ClockMHz(&mhz), S_OK);
  EXPECT_GT(mhz, 100);
  EXPECT_LT(mhz, 10000);
  ASSERT_EQ(cpu_->get_CpuLoad(&load), S_OK);
  EXPECT_GE(load, 0);
  EXPECT_LE(load, 100);
}

TEST_F(CpuTestTest, RatesOnTheThreadsAskedWithDetailsPerThread) {
  short count = 0;
  ASSERT_EQ(cpu_->get_CpuCount(&count), S_OK);
  // At most four threads are asked for, and fewer on a smaller machine, so the thread count never
  // exceeds the processors.
  const long threads = std::min<long>(count, 4);
  float mips = 0, mflops = 0;
  short low = 0;
  double start = NowSeconds();
  ASSERT_EQ(cpu_->IntegerTest(threads, &mips), S_OK);
  const double integerSeconds = NowSeconds() - start;
  ASSERT_EQ(cpu_->FloatTest(threads, &mflops), S_OK);
  ASSERT_EQ(cpu_->get_LowMips(&low), S_OK);
  EXPECT_GT(mips, 100.0f);
  EXPECT_GT(mflops, 10.0f);
  EXPECT_GT(low, 0);
  // QuickMs caps the measurement; allow for start-up and calibration.
  EXPECT_LT(integerSeconds, kTestQuickMs / 1000.0 + 1.0);

  const auto lines = Details();
  int integerLines = 0, floatLines = 0;
  float integerSum = 0, floatSum = 0, single = -1;
  for (const auto& [text, value] : lines) {
    EXPECT_FALSE(text.empty());
    if (text.rfind(L"Integer MIPS, thread ", 0) == 0) {
      ++integerLines;
      integerSum += value;
    } else if (text.rfind(L"Floating-point MFLOPS, thread ", 0) == 0) {
      ++floatLines;
      floatSum += value;
    } else if (text == L"Single-thread MIPS") {
      single = value;
    }
  }
  EXPECT_EQ(integerLines, threads);
  EXPECT_EQ(floatLines, threads);
  // The tolerance is relative, one part in ten thousand, because float values added in a different
  // order or precision need not match exactly.
  EXPECT_NEAR(integerSum, mips, mips * 1e-4);
  EXPECT_NEAR(floatSum, mflops, mflops * 1e-4);
  // The 16-bit slot saturates; the detail holds the true figure.
  EXPECT_EQ(low, single >= 32767 ? 32767 : static_cast<short>(single + 0.5f));

  float v = 0;
  // Indices run from 0, so the size is the first one past the end.
  EXPECT_EQ(cpu_->get_Detail(static_cast<short>(lines.size()), &v), E_INVALIDARG);
}

TEST_F(CpuTestTest, ReservedSlotsAreNotImplemented) {
  EXPECT_EQ(cpu_->Reserved12(), E_NOTIMPL);
  EXPECT_EQ(cpu_->Reserved16(), E_NOTIMPL);
}
