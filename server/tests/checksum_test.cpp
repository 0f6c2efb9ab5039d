// The checksum by the program's rules, worked by hand, and the range of
// integer parts that a printed mean allows.
#include <gtest/gtest.h>

#include <string>

#include "intake/checksum.h"
#include "intake/number_text.h"

namespace korvane_server {
namespace {

TEST(CheckSumString, SumsByteCodesIn16Bits) {
  EXPECT_EQ(CheckSumString("abc"), 294);
  EXPECT_EQ(CheckSumString(""), 0);
  EXPECT_EQ(CheckSumString("\xe9"), 233);  // a byte above 127 counts 0 .. 255, never negative
  // An 'x' counts 120, so 273 of them reach 32760, still within the signed 16-bit limit of 32767;
  // one more would make 32880.
  EXPECT_EQ(CheckSumString(std::string(273, 'x')), 32760);
  EXPECT_EQ(CheckSumString(std::string(300, 'x')), std::nullopt);     // 36000 overflows
  EXPECT_EQ(CheckSumString(std::string(32768, '\0')), std::nullopt);  // too long, whatever the sum
}

TEST(SingleText, IntegerPartsItsPrintedFormAllows) {
  const struct {
    const char* text;
    double low, high;
  } cases[] = {
      {"245.5", 245, 245},
      {"245,5", 245, 245},
      {"0", 0, 0},
      {"0.0456", 0, 0},
      // Only Singles print: the one below 100 is 99.99999237, printed
      // "99.99999", so "100" is 100; below a power of ten the digits are
      // finer (0.99999994 prints "0.9999999").
      {"100", 100, 100},
      {"1", 1, 1},
      {"1E+07", 10000000, 10000005},
      {"74471", 74471, 74471},        // Singles lie 1/128 apart there: none prints so but 74471
      {"-2", -3, -2},                 // -2.00000024 prints "-2"
      {"1234567", 1234566, 1234567},  // 1234566.5 prints "1234567"
      {"1.234568E+07", 12345675, 12345685},
      {"1,5E-05", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parts = IntPartsOfSingleText(c.text);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->low, c.low);
    EXPECT_EQ(parts->high, c.high);
  }
  for (const char* bad :
       {"", "abc", "1.2.3", "1e", "1,", ",", " 1", "1 ", "+1", "0x10", "inf", "NaN", "1E+400"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(IntPartsOfSingleText(bad).has_value());
  }
}

// A range whose ends meet, for a mean whose integer part is known.
IntRange Exactly(double v) { return IntRange{v, v}; }

// A small machine: texts "A", "B", "", "" and CPUID "a"; dhrys 10, clock 500, 2 CPUs.
ChecksumInputs Small() {
  ChecksumInputs in;
  in.IDCPU = "A";
  in.BIOS = "B";
  in.CPUID = "a";
  in.dhrys = Exactly(10);
  in.ClockSpeed = 500;
  in.NumberOfCpus = 2;
  return in;
}

TEST(ResultsChecksum, FourStepsMixedWithTheMask) {
  // 65 + 66, + 10, + 500, + 2 + 97 = 740 = 0x2E4; 0x4B563938 ^ 0x2E4.
  EXPECT_EQ(ExactChecksum(Small(), kDefaultChecksumMask), 0x4B563BDCu);
  // A mask of 0 leaves the sum as it is, which lets the tests below state plain sums.
  EXPECT_EQ(ExactChecksum(Small(), 0), 740u);
  EXPECT_EQ(ExactChecksum(ChecksumInputs{}, kDefaultChecksumMask), kDefaultChecksumMask);
}

// An overflow drops the whole step, not just the text or figure that caused it: a long CPUID also
// loses the 2 of NumberOfCpus, and 3e9 in whets also loses the 10 of dhrys.
TEST(ResultsChecksum, AStepThatOverflowsAddsNothing) {
  const struct {
    const char* name;
    void (*change)(ChecksumInputs&);
    uint32_t expected;  // without the mask
  } cases[] = {
      {"texts of step 1 overflow", [](ChecksumInputs& in) { in.IDCPU = std::string(300, 'x'); },
       740 - 65 - 66},
      {"CPUID of step 4 overflows", [](ChecksumInputs& in) { in.CPUID = std::string(300, 'x'); },
       740 - 2 - 97},
      {"means of step 2 leave 32 bits", [](ChecksumInputs& in) { in.whets = Exactly(3e9); },
       740 - 10},
      {"negative means are whole numbers too", [](ChecksumInputs& in) { in.icpu = Exactly(-41); },
       740 - 41},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from fresh inputs, so no row carries over the change of the row before.
    ChecksumInputs in = Small();
    c.change(in);
    EXPECT_EQ(ExactChecksum(in, 0), c.expected);
  }
}

TEST(ResultsChecksum, AFactLeftOutMayHoldAnySixteenBitValue) {
  // A later Go without the CPU area: its page shows neither the CPU's texts
  // nor the clock and CPU count of the Go before, which may be negative.
  ChecksumInputs earlier = Small();
  earlier.ClockSpeed = -27629;
  earlier.NumberOfCpus = -3;
  const uint32_t posted = *ExactChecksum(earlier, kDefaultChecksumMask);
  ChecksumInputs page = earlier;
  page.IDCPU = page.CPUID = "";
  page.ClockSpeed = page.NumberOfCpus = 0;
  page.cpuOpen = true;
  EXPECT_TRUE(ChecksumAccepts(page, posted, kDefaultChecksumMask));
  page.cpuOpen = false;
  EXPECT_FALSE(ChecksumAccepts(page, posted, kDefaultChecksumMask));
}

TEST(ResultsChecksum, AcceptsEveryIntegerPartThePrintedMeanAllows) {
  // The program summed Int(1234566.5) = 1234566; its page printed "1234567".
  ChecksumInputs in = Small();
  in.dhrys = *IntPartsOfSingleText("1234567");
  const uint32_t mask = kDefaultChecksumMask;
  EXPECT_TRUE(ChecksumAccepts(in, (740 - 10 + 1234566) ^ mask, mask));
  EXPECT_TRUE(ChecksumAccepts(in, (740 - 10 + 1234567) ^ mask, mask));
  EXPECT_FALSE(ChecksumAccepts(in, (740 - 10 + 1234565) ^ mask, mask));
  EXPECT_FALSE(ChecksumAccepts(in, (740 - 10 + 1234568) ^ mask, mask));
  EXPECT_FALSE(ChecksumAccepts(in, (740 - 10 + 1234567) ^ 0x12345678u, mask));  // another mask
}

}  // namespace
}  // namespace korvane_server
