// Averaging of run vectors, the character-code sum and the results checksum,
// with its 16- and 32-bit failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/results_checksum.h"
#include "model/run_statistics.h"
#include "report/text_forms.h"

namespace korvane {
namespace {

TEST(Vecavg, MeanAndSampleSpread) {
  const struct {
    const char* name;
    RunVector v;
    Integer n;
    RunVector expected;
  } cases[] = {
      {"one run: mean is the run, spread 0", {0, 7.5f, 99}, 1, {7.5f, 7.5f, 0}},
      {"three runs", {0, 10, 20, 30, 99}, 3, {20, 10, 20, 30, 10}},
      {"two runs", {0, 1, 2, 99}, 2, {1.5f, 1, 2, static_cast<float>(std::sqrt(0.5))}},
      {"equal runs: spread 0", {0, 4, 4, 4, 99}, 3, {4, 4, 4, 4, 0}},
      // No runs: the mean divides by zero and is skipped; v[1] is the spread slot.
      {"no runs: mean kept, v[1] set to 0", {4, 9}, 0, {4, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunVector v = c.v;
    vecavg(v, c.n);
    ASSERT_EQ(v.size(), c.expected.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_FLOAT_EQ(v[i], c.expected[i]) << "index " << i;
  }
}

TEST(Vecavg, SpreadIsTakenAroundTheStoredSingleMean) {
  // The Double mean 10000002.33 is stored as the Single 10000002; around it the
  // squared distances are 1, 0, 4, so the spread is sqrt(5 / 2), not the
  // 1.5275 that the unrounded mean would give.
  RunVector v = {0, 10000001, 10000002, 10000004, 0};
  vecavg(v, 3);
  EXPECT_EQ(v[0], 10000002.0f);
  EXPECT_FLOAT_EQ(v[4], static_cast<float>(std::sqrt(2.5)));
}

TEST(Vecavg, VectorTooShortIsLeftAlone) {
  RunVector v = {5, 1};
  vecavg(v, 3);
  EXPECT_EQ(v, (RunVector{5, 1}));
}

TEST(CheckSumString, SumsAnsiCodes) {
  const struct {
    const char* name;
    std::wstring text;
    Integer sum;
  } cases[] = {
      {"abc", L"abc", 294},
      {"empty", L"", 0},
      {"largest sum that fits", std::wstring(273, L'x'), 32760},
      {"codes above 127", L"\u00E9", 233},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckSumString(c.text), c.sum);
  }
}

// Code page 1252 puts the euro sign at 128 and has no CJK characters ("?").
TEST(CheckSumString, UsesTheAnsiCodePageNotTheCodePoint) {
  if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page is " << GetACP() << ", not 1252";
  EXPECT_EQ(CheckSumString(L"\u20AC"), 128);
  EXPECT_EQ(CheckSumString(L"\u4E00"), '?');
}

TEST(CheckSumString, OverflowRaisesInsteadOfWrapping) {
  EXPECT_THROW(CheckSumString(std::wstring(274, L'x')), OverflowError);  // 32880
  EXPECT_THROW(CheckSumString(std::wstring(300, L'x')), OverflowError);  // 36000
  // Too long even though every code is 0 and the sum would be 0.
  EXPECT_THROW(CheckSumString(std::wstring(32768, L'\0')), OverflowError);
  EXPECT_EQ(CheckSumString(std::wstring(32767, L'\0')), 0);
}

RunVector Means(float mean) { return {mean, 1000, 2000, 3000, 4000}; }

// A model whose checksum terms are worked out by hand. Element [0] holds the
// mean; the runs and the spread (elements 1 .. 4) are noise that must not
// count, as must every other fact.
ResultsModel HandModel() {
  ResultsModel m;
  m.IDCPU = L"abc";         // 294
  m.BIOS = L"A";            // 65
  m.VideoBoard = L"";       // 0
  m.navapp = L"ab";         // 195; step 1: 554
  m.dhrys = Means(245.7f);  // 245
  m.whets = Means(100.9f);  // 100
  m.vidMPS = Means(12.5f);  // 12
  m.DDMPS = Means(-1.5f);   // -2, toward minus infinity
  m.GLMPS = Means(0);       // step 2: 554 + 355 = 909
  m.ClockSpeed = 450;
  m.MemAccessSpeed = Means(300.2f);  // 300
  m.cachedSpeed = Means(50.5f);      // 50
  m.uncachedSpeed = Means(7.9f);     // 7; step 3: 909 + 807 = 1716
  m.NumberOfCpus = 2;
  m.CPUID = L"x";         // 120
  m.icpu = Means(10.1f);  // 10
  m.ifpu = Means(20.2f);  // 20
  m.immx = Means(0.99f);  // 0; step 4: 1716 + 152 = 1868
  // Not part of the checksum.
  m.OSVER = L"Windows 98 4.10";
  m.BUS = L"PCI";
  m.cpuload = 12;
  m.lowmips = 30;
  m.InstalledRAM = 128;
  m.ADDNullScore = Means(55);
  m.MemReadSpeed = Means(400);
  m.vid = {1, {9.5f}, {L"detail"}};
  return m;
}

TEST(ResultsChecksum, HandComputedModel) {
  EXPECT_EQ(ResultsChecksum(HandModel()), 1868 ^ checksumMask);
  EXPECT_EQ(checksumMask, 0x4B563938);
}

TEST(ResultsChecksum, FailingStepLeavesItsTermsOut) {
  const struct {
    const char* name;
    void (*change)(ResultsModel&);
    Long expected;  // before the mask
  } cases[] = {
      {"BIOS over 32767 abandons step 1", [](ResultsModel& m) { m.BIOS = std::wstring(300, L'x'); },
       1868 - 554},
      {"texts that fit alone but not together abandon step 1",
       [](ResultsModel& m) {
         m.IDCPU = std::wstring(200, L'x');  // 24000
         m.BIOS = std::wstring(100, L'x');   // 12000
       },
       1868 - 554},
      {"CPUID over 32767 abandons step 4",
       [](ResultsModel& m) { m.CPUID = std::wstring(300, L'x'); }, 1868 - 152},
      {"step 2 sum beyond 32 bits abandons step 2",
       [](ResultsModel& m) { m.dhrys = Means(3.0e9f); }, 1868 - 355},
      {"step 3 sum below -2^31 abandons step 3",
       [](ResultsModel& m) { m.cachedSpeed = Means(-3.0e9f); }, 1868 - 807},
      {"a mean of NaN abandons its step", [](ResultsModel& m) { m.immx = Means(std::nanf("")); },
       1868 - 152},
      {"no run vectors: only step 1 counts",
       [](ResultsModel& m) {
         for (RunVector* v : {&m.dhrys, &m.MemAccessSpeed, &m.icpu}) v->clear();
       },
       554},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResultsModel m = HandModel();
    c.change(m);
    EXPECT_EQ(ResultsChecksum(m), c.expected ^ checksumMask);
  }
}

// Boundaries of the 32-bit range: 2^31 is exact as a Single.
TEST(ResultsChecksum, ThirtyTwoBitBoundaries) {
  ResultsModel m;  // empty texts, all other means 0
  for (RunVector* v : {&m.dhrys, &m.whets, &m.vidMPS, &m.DDMPS, &m.GLMPS, &m.MemAccessSpeed,
                       &m.cachedSpeed, &m.uncachedSpeed, &m.icpu, &m.ifpu, &m.immx}) {
    *v = Means(0);
  }
  m.dhrys = Means(2147483648.0f);
  EXPECT_EQ(ResultsChecksum(m), 0 ^ checksumMask) << "2^31 does not fit";

  m.DDMPS = Means(-1);
  EXPECT_EQ(ResultsChecksum(m), INT32_MAX ^ checksumMask) << "2^31 - 1 fits";

  // C + ClockSpeed is a Long addition: it overflows before the Double terms
  // could bring the sum back into range, so step 3 is abandoned whole.
  m.ClockSpeed = 1;
  m.MemAccessSpeed = Means(-10);
  EXPECT_EQ(ResultsChecksum(m), INT32_MAX ^ checksumMask);
}

}  // namespace
}  // namespace korvane
