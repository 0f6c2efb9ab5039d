// The engine collectors against the fake engine: statement order, the values
// stored, and failing or missing engine objects leaving their targets alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "run/collectors.h"
#include "fakes/fake_engine.h"

namespace korvane {
namespace {

using fakes::FakeAnswer;
using fakes::FakeEngine;
using fakes::FakeFailure;
using Log = std::vector<std::wstring>;

// Exact as a Single, so the checks below may compare stored elements with == instead of a
// tolerance.
constexpr float kOld = 0.5f;

// Every target holds a value no engine answer of these tests gives, so a
// statement that ran shows as a change.
void FillWithOldValues(ResultsModel& m) {
  // Whatever a collector stores into has to be listed in this function. A target left out would
  // keep its default value, and a failed read could then not be told from one that stored an empty
  // answer.
  for (Text* t : {&m.BIOS, &m.BUS, &m.OSVER, &m.navapp, &m.APM, &m.BadApps, &m.OtherApps, &m.IDCPU,
                  &m.CPUID, &m.PSN, &m.VideoBoard, &m.AccOpt, &m.PageFileDriver}) {
    *t = L"old";
  }
  for (Integer* i : {&m.ClockSpeed, &m.NumberOfCpus, &m.cpuload, &m.lowmips, &m.vidbpp, &m.vidw,
                     &m.vidh, &m.InstalledRAM, &m.FreeRAM, &m.MemoryUsed, &m.TotalPageFile,
                     &m.FreePageFile, &m.NBlocksCached, &m.NBlocksUncached}) {
    *i = 77;
  }
  // True, because a feature the fake engine has no answer for is stored as false; a flag that is
  // still true was not written.
  for (Flag* f : {&m.bHaveMMX, &m.bHave3DNow, &m.bHaveKNI, &m.bHavePSNUM}) *f = kTrue;
  // Five elements, as for three runs: indexes 0 to 4 exist, and 5 is the first one outside.
  for (RunVector* v :
       {&m.dhrys, &m.whets, &m.icpu, &m.ifpu, &m.immx, &m.vidMPS, &m.MemAccessSpeed,
        &m.MemReadSpeed, &m.MemWriteSpeed, &m.MemCopySpeed, &m.cachedSpeed, &m.uncachedSpeed}) {
    v->assign(5, kOld);
  }
  // One element each, matching the count. When a later count read fails, the list is re-created
  // with this one element, holding 0 and an empty text.
  for (DetailList* d : {&m.cpu, &m.icpuDetail, &m.vid, &m.mem}) {
    d->count = 1;
    d->values = {kOld};
    d->texts = {L"old"};
  }
  m.cachedTime = m.uncachedTime = 77;
  m.cachedBytes = m.uncachedBytes = 77;
  // The disk keeps one count for three separate vectors, so all of them get one element here.
  m.nDiskDetails = 1;
  m.DiskDescriptions = {L"old"};
  m.cachedDetails = m.uncachedDetails = {kOld};
}

class CollectorTest : public ::testing::Test {
 protected:
  // The fill touches only facts and scores, not the engine objects, so it does not undo the
  // installation before it.
  void SetUp() override {
    engine.Install(model);
    FillWithOldValues(model);
  }
  const Log& log() { return engine.log().entries(); }

  FakeEngine engine;
  ResultsModel model;
};

TEST_F(CollectorTest, DoSystemReadsTheFactsInOrder) {
  engine.Answer(L"SystemInfo.BiosInfo", L"Award 4.51");
  engine.Answer(L"SystemInfo.BusInfo", L"PCI");
  engine.Answer(L"SystemInfo.OSName", L"Windows 98");
  engine.Answer(L"SystemInfo.OSVersion", L"4.10.1998");
  engine.Answer(L"SystemInfo.ApmInfo", L"APM 1.2");
  engine.Answer(L"SystemInfo.HogApps", L"hog.exe");
  engine.Answer(L"SystemInfo.RunningApps", L"a.exe, b.exe");

  DoSystem(model);

  // Seven calls for seven texts, but not one to one: the system version is built from two of them,
  // and navapp comes from no engine call.
  EXPECT_EQ(log(), (Log{L"SystemInfo.BiosInfo", L"SystemInfo.BusInfo", L"SystemInfo.OSName",
                        L"SystemInfo.OSVersion", L"SystemInfo.ApmInfo", L"SystemInfo.HogApps",
                        L"SystemInfo.RunningApps"}));
  EXPECT_EQ(model.BIOS, L"Award 4.51");
  EXPECT_EQ(model.BUS, L"PCI");
  // Name and version are joined with one blank between them.
  EXPECT_EQ(model.OSVER, L"Windows 98 4.10.1998");
  EXPECT_EQ(model.navapp, L"KV Version 1.0.42");
  EXPECT_EQ(model.APM, L"APM 1.2");
  EXPECT_EQ(model.BadApps, L"hog.exe");
  EXPECT_EQ(model.OtherApps, L"a.exe, b.exe");
}

TEST_F(CollectorTest, OsVersionNeedsBothReads) {
  // Name and version form a single statement: if either read fails, nothing is stored. A failing
  // name also ends the statement before the version is asked for, which versionAsked checks. An
  // empty name is no failure, so the blank stays in front of the version.
  struct Case {
    const char* name;
    std::function<void(FakeEngine&)> setup;
    Text expected;
    bool versionAsked;
  } cases[] = {
      {"empty name keeps the blank",
       [](FakeEngine& e) { e.Answer(L"SystemInfo.OSVersion", L"4.10"); }, L" 4.10", true},
      {"name fails",
       [](FakeEngine& e) {
         e.Fail(L"SystemInfo.OSName");
         e.Answer(L"SystemInfo.OSVersion", L"4.10");
       },
       L"old", false},
      {"version fails",
       [](FakeEngine& e) {
         e.Answer(L"SystemInfo.OSName", L"Windows");
         e.Fail(L"SystemInfo.OSVersion");
       },
       L"old", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each row, because set failures and logged calls would otherwise carry over
    // into the next one.
    FakeEngine fresh;
    ResultsModel m;
    fresh.Install(m);
    m.OSVER = L"old";
    c.setup(fresh);
    DoSystem(m);
    EXPECT_EQ(m.OSVER, c.expected);
    EXPECT_EQ(fresh.log().Count(L"SystemInfo.OSVersion"), c.versionAsked ? 1u : 0u);
  }
}

TEST_F(CollectorTest, DoCPUReadsInOrderAndStoresRunTwo) {
  engine.Answer(L"CpuTest.CpuName", L"Pentium II");
  engine.Answer(L"CpuTest.CpuCount", 2.0);
  engine.Answer(L"CpuTest.ClockMHz", 400.0);
  engine.Answer(L"CpuTest.CpuIdText", L"GenuineIntel");
  engine.Answer(L"CpuTest.HasMMX", 1.0);
  engine.Answer(L"CpuTest.HasPSN", 1.0);
  engine.Answer(L"CpuTest.SerialNumber", L"0000-0652");
  engine.Answer(L"CpuTest.CpuLoad", 12.0);
  engine.Answer(L"CpuTest.IntegerTest", 812.5);
  engine.Answer(L"CpuTest.FloatTest", 301.25);
  engine.Answer(L"CpuTest.LowMips", 5.0);
  engine.Answer(L"CpuTest.NDetails", 2.0);
  // A different value for each call, so that a swapped index would show in the stored list.
  engine.AnswerInTurn(L"CpuTest.Detail", {1.5, 2.5});
  engine.AnswerInTurn(L"CpuTest.Description", {L"L1 cache", L"L2 cache"});
  engine.Answer(L"AppSimTest.FloatAppTest", 11.0);
  engine.Answer(L"AppSimTest.IntegerAppTest", 12.0);
  engine.Answer(L"AppSimTest.MmxAppTest", 13.0);
  engine.Answer(L"AppSimTest.NDetails", 1.0);
  engine.Answer(L"AppSimTest.Detail", 9.0);
  engine.Answer(L"AppSimTest.Description", L"spreadsheet");

  // Run and processor count are both 2 here, so this test cannot tell which of them IntegerTest
  // and FloatTest receive. FailedCpuCountPassesThePreviousCount separates them with run 1 and
  // count 3.
  DoCPU(model, 2);

  // The processor count is read before the tests that take it as an argument, and HasPSN before
  // the serial number that depends on it. Pauses of 100 separate the measurements from each other;
  // none stands before the first one or after the last.
  EXPECT_EQ(log(), (Log{L"CpuTest.CpuName",
                        L"CpuTest.CpuCount",
                        L"CpuTest.ClockMHz",
                        L"CpuTest.CpuIdText",
                        L"CpuTest.HasMMX",
                        L"CpuTest.Has3DNow",
                        L"CpuTest.HasKNI",
                        L"CpuTest.HasPSN",
                        L"CpuTest.SerialNumber",
                        L"CpuTest.CpuLoad",
                        L"CpuTest.IntegerTest(2)",
                        L"SystemInfo.Pause(100)",
                        L"CpuTest.FloatTest(2)",
                        L"CpuTest.LowMips",
                        L"CpuTest.NDetails",
                        L"CpuTest.Detail(0)",
                        L"CpuTest.Description(0)",
                        L"CpuTest.Detail(1)",
                        L"CpuTest.Description(1)",
                        L"SystemInfo.Pause(100)",
                        L"AppSimTest.FloatAppTest",
                        L"SystemInfo.Pause(100)",
                        L"AppSimTest.IntegerAppTest",
                        L"SystemInfo.Pause(100)",
                        L"AppSimTest.MmxAppTest",
                        L"AppSimTest.NDetails",
                        L"AppSimTest.Detail(0)",
                        L"AppSimTest.Description(0)"}));
  EXPECT_EQ(model.IDCPU, L"Pentium II");
  EXPECT_EQ(model.NumberOfCpus, 2);
  EXPECT_EQ(model.ClockSpeed, 400);
  EXPECT_EQ(model.CPUID, L"GenuineIntel");
  EXPECT_EQ(model.bHaveMMX, kTrue);
  // The fake was given no answer for this feature or the next one. Both flags were true before, so
  // the false shows that they were read and stored.
  EXPECT_EQ(model.bHave3DNow, kFalse);
  EXPECT_EQ(model.bHaveKNI, kFalse);
  EXPECT_EQ(model.bHavePSNUM, kTrue);
  EXPECT_EQ(model.PSN, L"0000-0652");
  EXPECT_EQ(model.cpuload, 12);
  EXPECT_EQ(model.lowmips, 5);
  // Only element 2 changes. The collector stores single runs and leaves the first and last element
  // alone.
  EXPECT_EQ(model.dhrys, (RunVector{kOld, kOld, 812.5f, kOld, kOld}));
  EXPECT_EQ(model.whets, (RunVector{kOld, kOld, 301.25f, kOld, kOld}));
  // The floating-point score goes to ifpu although it is measured first; the distinct answers 11,
  // 12 and 13 would reveal a mix-up of the three vectors.
  EXPECT_EQ(model.ifpu[2], 11.0f);
  EXPECT_EQ(model.icpu[2], 12.0f);
  EXPECT_EQ(model.immx[2], 13.0f);
  EXPECT_EQ(model.cpu.count, 2);
  EXPECT_EQ(model.cpu.values, (std::vector<float>{1.5f, 2.5f}));
  EXPECT_EQ(model.cpu.texts, (std::vector<Text>{L"L1 cache", L"L2 cache"}));
  EXPECT_EQ(model.icpuDetail.count, 1);
  EXPECT_EQ(model.icpuDetail.values, (std::vector<float>{9.0f}));
  EXPECT_EQ(model.icpuDetail.texts, (std::vector<Text>{L"spreadsheet"}));
}

// The answer is turned into kTrue or kFalse and not stored as the number it is: 1, -1 and 2 all
// give the same flag.
TEST_F(CollectorTest, AnyNonZeroFeatureAnswerIsTrue) {
  const struct {
    double answer;
    Flag expected;
  } cases[] = {{1, kTrue}, {-1, kTrue}, {2, kTrue}, {0, kFalse}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    for (const wchar_t* m : {L"CpuTest.HasMMX", L"CpuTest.Has3DNow", L"CpuTest.HasKNI"}) {
      engine.Answer(m, c.answer);
    }
    DoCPU(model, 1);
    EXPECT_EQ(model.bHaveMMX, c.expected);
    EXPECT_EQ(model.bHave3DNow, c.expected);
    EXPECT_EQ(model.bHaveKNI, c.expected);
  }
}

TEST_F(CollectorTest, SerialNumberOnlyWhenThePresentFlagSaysSo) {
  engine.Answer(L"CpuTest.SerialNumber", L"0000-0652");
  // The first DoCPU gets 1 and the second gets 0, as if the serial number had been switched off
  // between two runs.
  engine.AnswerInTurn(L"CpuTest.HasPSN", {1.0, 0.0});
  DoCPU(model, 1);
  ASSERT_EQ(model.PSN, L"0000-0652");

  // No serial number now: the stored one goes, and the engine is not asked.
  DoCPU(model, 2);
  EXPECT_EQ(model.bHavePSNUM, kFalse);
  EXPECT_EQ(model.PSN, L"");
  // The one call is from the first DoCPU. The text was emptied without asking the engine again.
  EXPECT_EQ(engine.log().Count(L"CpuTest.SerialNumber"), 1u);

  // A failed HasPSN keeps the flag, and the flag decides.
  model.bHavePSNUM = kTrue;
  engine.Fail(L"CpuTest.HasPSN");
  DoCPU(model, 3);
  EXPECT_EQ(model.bHavePSNUM, kTrue);
  EXPECT_EQ(model.PSN, L"0000-0652");
}

TEST_F(CollectorTest, FailedCpuCountPassesThePreviousCount) {
  engine.Fail(L"CpuTest.CpuCount");
  // Differs from the run number 1 and from the 77 of the fill, so the argument in the log can only
  // be this count.
  model.NumberOfCpus = 3;
  DoCPU(model, 1);
  EXPECT_EQ(model.NumberOfCpus, 3);
  EXPECT_EQ(engine.log().Count(L"CpuTest.IntegerTest(3)"), 1u);
  EXPECT_EQ(engine.log().Count(L"CpuTest.FloatTest(3)"), 1u);
}

TEST_F(CollectorTest, DoVideoReadsInOrder) {
  engine.Answer(L"VideoTest.Draw2DTest", 42.5);
  engine.Answer(L"VideoTest.BitsPerPixel", 16.0);
  engine.Answer(L"VideoTest.ScreenWidth", 1024.0);
  engine.Answer(L"VideoTest.ScreenHeight", 768.0);
  engine.Answer(L"VideoTest.BoardName", L"Voodoo3");
  engine.Answer(L"VideoTest.AccelOptions", L"Full");
  engine.Answer(L"VideoTest.NDetails", 1.0);
  engine.Answer(L"VideoTest.Detail", 3.0);
  engine.Answer(L"VideoTest.Description", L"BitBlt");

  // The screen facts are read after the drawing test, and the details come last.
  DoVideo(model, 1);

  EXPECT_EQ(log(),
            (Log{L"VideoTest.Draw2DTest", L"VideoTest.BitsPerPixel", L"VideoTest.ScreenWidth",
                 L"VideoTest.ScreenHeight", L"VideoTest.BoardName", L"VideoTest.AccelOptions",
                 L"VideoTest.NDetails", L"VideoTest.Detail(0)", L"VideoTest.Description(0)"}));
  EXPECT_EQ(model.vidMPS[1], 42.5f);
  EXPECT_EQ(model.vidbpp, 16);
  EXPECT_EQ(model.vidw, 1024);
  EXPECT_EQ(model.vidh, 768);
  EXPECT_EQ(model.VideoBoard, L"Voodoo3");
  EXPECT_EQ(model.AccOpt, L"Full");
  EXPECT_EQ(model.vid.values, (std::vector<float>{3.0f}));
  EXPECT_EQ(model.vid.texts, (std::vector<Text>{L"BitBlt"}));
}

TEST_F(CollectorTest, EmptyAccelerationOptionsReadNormal) {
  // The replacement looks at the stored text after the read, not at the answer. A failed read over
  // an empty text therefore still gives Normal, while a failed read over Full keeps Full. A text
  // that is not empty is stored with its blanks.
  const struct {
    const char* name;
    FakeAnswer answer;
    Text before;
    Text expected;
  } cases[] = {
      {"empty answer", Text(), L"Full", L"Normal"},
      {"text kept as returned", Text(L" 2D only "), L"", L" 2D only "},
      {"failed read, empty before", FakeFailure{}, L"", L"Normal"},
      {"failed read keeps the old text", FakeFailure{}, L"Full", L"Full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine.Answer(L"VideoTest.AccelOptions", c.answer);
    // Set for each row, because the row before has left its own result in the field.
    model.AccOpt = c.before;
    DoVideo(model, 1);
    EXPECT_EQ(model.AccOpt, c.expected);
  }
}

TEST_F(CollectorTest, DoMemoryReadsInOrder) {
  engine.Answer(L"MemoryTest.AccessTest", 90.0);
  engine.Answer(L"MemoryTest.ReadSpeed", 91.0);
  engine.Answer(L"MemoryTest.WriteSpeed", 92.0);
  engine.Answer(L"MemoryTest.CopySpeed", 93.0);
  engine.Answer(L"MemoryTest.InstalledMB", 128.0);
  engine.Answer(L"MemoryTest.FreeMB", 40.0);
  engine.Answer(L"MemoryTest.UsedPercent", 69.0);
  engine.Answer(L"MemoryTest.PageFileDriverName", L"vcache");
  engine.Answer(L"MemoryTest.PageFileTotalMB", 256.0);
  engine.Answer(L"MemoryTest.PageFileFreeMB", 200.0);
  // The fill left one old detail in the list, so the empty vectors below show that it was removed.
  engine.Answer(L"MemoryTest.NDetails", 0.0);

  DoMemory(model, 3);

  EXPECT_EQ(log(), (Log{L"MemoryTest.AccessTest", L"MemoryTest.ReadSpeed", L"MemoryTest.WriteSpeed",
                        L"MemoryTest.CopySpeed", L"MemoryTest.InstalledMB", L"MemoryTest.FreeMB",
                        L"MemoryTest.UsedPercent", L"MemoryTest.PageFileDriverName",
                        L"MemoryTest.PageFileTotalMB", L"MemoryTest.PageFileFreeMB",
                        L"MemoryTest.NDetails"}));
  EXPECT_EQ(model.MemAccessSpeed[3], 90.0f);
  EXPECT_EQ(model.MemReadSpeed[3], 91.0f);
  EXPECT_EQ(model.MemWriteSpeed[3], 92.0f);
  EXPECT_EQ(model.MemCopySpeed[3], 93.0f);
  EXPECT_EQ(model.InstalledRAM, 128);
  EXPECT_EQ(model.FreeRAM, 40);
  EXPECT_EQ(model.MemoryUsed, 69);
  EXPECT_EQ(model.PageFileDriver, L"vcache");
  EXPECT_EQ(model.TotalPageFile, 256);
  EXPECT_EQ(model.FreePageFile, 200);
  // A count of 0: no details at all.
  EXPECT_EQ(model.mem.count, 0);
  EXPECT_TRUE(model.mem.values.empty());
  EXPECT_TRUE(model.mem.texts.empty());
}

TEST_F(CollectorTest, DoDiskMeasuresCachedTwiceThenUncached) {
  // Two cached runs and one uncached: the second cached result, 6, replaces the first, 5, and 2 is
  // the uncached speed.
  engine.AnswerInTurn(L"DiskTest.RunTest", {5.0, 6.0, 2.0});
  engine.AnswerInTurn(L"DiskTest.ElapsedTime", {1.25, 8.5});
  engine.AnswerInTurn(L"DiskTest.BytesMoved", {65536.0, 1048576.0});
  // The uncached measurement would report 3 details: the cached count rules.
  engine.AnswerInTurn(L"DiskTest.NDetails", {2.0, 3.0});
  engine.AnswerInTurn(L"DiskTest.Description", {L"seek", L"read"});
  // Cached details take 1 and 2, uncached ones 3 and 4. The 5 is left over; it would be used up
  // only if a third detail were read.
  engine.AnswerInTurn(L"DiskTest.Detail", {1.0, 2.0, 3.0, 4.0, 5.0});

  DoDisk(model, 1);

  // The settings come before RunTest in both halves, and the time, bytes and details after it,
  // since they belong to the measurement just made. Cached is -1 for true and 0 for false. The
  // second half reads neither a count nor descriptions, so both sets of details share those of the
  // cached half. Unlike in the other collectors, each description is read before its value.
  EXPECT_EQ(log(), (Log{L"DiskTest.TestDrive=\"C:\\\"",
                        L"DiskTest.Cached=-1",
                        L"DiskTest.Blocks=128",
                        L"DiskTest.RunTest",
                        L"DiskTest.RunTest",
                        L"DiskTest.ElapsedTime",
                        L"DiskTest.BytesMoved",
                        L"DiskTest.NDetails",
                        L"DiskTest.Description(0)",
                        L"DiskTest.Detail(0)",
                        L"DiskTest.Description(1)",
                        L"DiskTest.Detail(1)",
                        L"DiskTest.TestDrive=\"C:\\\"",
                        L"DiskTest.Blocks=2048",
                        L"DiskTest.Cached=0",
                        L"DiskTest.RunTest",
                        L"DiskTest.ElapsedTime",
                        L"DiskTest.BytesMoved",
                        L"DiskTest.Detail(0)",
                        L"DiskTest.Detail(1)"}));
  // The first cached result, 5, is not kept anywhere.
  EXPECT_EQ(model.cachedSpeed[1], 6.0f);
  EXPECT_EQ(model.uncachedSpeed[1], 2.0f);
  EXPECT_EQ(model.cachedTime, 1.25);
  EXPECT_EQ(model.uncachedTime, 8.5);
  EXPECT_EQ(model.cachedBytes, 65536);
  EXPECT_EQ(model.uncachedBytes, 1048576);
  EXPECT_EQ(model.nDiskDetails, 2);
  EXPECT_EQ(model.DiskDescriptions, (std::vector<Text>{L"seek", L"read"}));
  EXPECT_EQ(model.cachedDetails, (std::vector<float>{1.0f, 2.0f}));
  // Two elements although the engine had 3 ready as its next count, because the size comes from
  // the cached half.
  EXPECT_EQ(model.uncachedDetails, (std::vector<float>{3.0f, 4.0f}));
  EXPECT_EQ(model.NBlocksCached, 128);
  EXPECT_EQ(model.NBlocksUncached, 2048);
}

// The two block counts are stored by the collector itself and are not read back from the engine,
// so they are right even when setting them there fails.
TEST_F(CollectorTest, BlockCountsHoldWhateverTheEngineDoes) {
  engine.Fail(L"DiskTest.Blocks");
  engine.Fail(L"DiskTest.RunTest");
  DoDisk(model, 1);
  EXPECT_EQ(model.NBlocksCached, 128);
  EXPECT_EQ(model.NBlocksUncached, 2048);
}

// One failing engine method per row: its target keeps the old value and the
// collector still reaches its last statement.
TEST_F(CollectorTest, FailingCallLeavesItsTarget) {
  using Check = std::function<bool(const ResultsModel&)>;
  using Collector = std::function<void(ResultsModel&)>;
  // These wrappers give all collectors one signature, so that a table row can name any of them.
  // The run is fixed at 1, which is why the checks look at element 1.
  const Collector system = [](ResultsModel& m) { DoSystem(m); };
  const Collector cpu = [](ResultsModel& m) { DoCPU(m, 1); };
  const Collector video = [](ResultsModel& m) { DoVideo(m, 1); };
  const Collector memory = [](ResultsModel& m) { DoMemory(m, 1); };
  const Collector disk = [](ResultsModel& m) { DoDisk(m, 1); };
  // In each row, lastCall is the last engine call the collector makes when no details are
  // reported, so finding it proves that the failure did not end the collector early. Where method
  // and lastCall are the same, the row shows that the failing call was made and that its target
  // was kept. For vectors, kept looks at the element of run 1 only.
  const struct {
    const wchar_t* method;
    Collector collect;
    const wchar_t* lastCall;
    Check kept;
  } cases[] = {
      {L"SystemInfo.BiosInfo", system, L"SystemInfo.RunningApps",
       [](auto& m) { return m.BIOS == L"old"; }},
      {L"SystemInfo.BusInfo", system, L"SystemInfo.RunningApps",
       [](auto& m) { return m.BUS == L"old"; }},
      {L"SystemInfo.ApmInfo", system, L"SystemInfo.RunningApps",
       [](auto& m) { return m.APM == L"old"; }},
      {L"SystemInfo.HogApps", system, L"SystemInfo.RunningApps",
       [](auto& m) { return m.BadApps == L"old"; }},
      {L"SystemInfo.RunningApps", system, L"SystemInfo.RunningApps",
       [](auto& m) { return m.OtherApps == L"old"; }},
      {L"CpuTest.CpuName", cpu, L"AppSimTest.NDetails", [](auto& m) { return m.IDCPU == L"old"; }},
      {L"CpuTest.CpuCount", cpu, L"AppSimTest.NDetails",
       [](auto& m) { return m.NumberOfCpus == 77; }},
      {L"CpuTest.ClockMHz", cpu, L"AppSimTest.NDetails",
       [](auto& m) { return m.ClockSpeed == 77; }},
      {L"CpuTest.CpuIdText", cpu, L"AppSimTest.NDetails",
       [](auto& m) { return m.CPUID == L"old"; }},
      {L"CpuTest.HasMMX", cpu, L"AppSimTest.NDetails", [](auto& m) { return m.bHaveMMX == kTrue; }},
      {L"CpuTest.SerialNumber", cpu, L"AppSimTest.NDetails",
       [](auto& m) { return m.PSN == L"old"; }},
      {L"CpuTest.CpuLoad", cpu, L"AppSimTest.NDetails", [](auto& m) { return m.cpuload == 77; }},
      {L"CpuTest.IntegerTest", cpu, L"AppSimTest.NDetails",
       [](auto& m) { return m.dhrys[1] == kOld; }},
      {L"CpuTest.FloatTest", cpu, L"AppSimTest.NDetails",
       [](auto& m) { return m.whets[1] == kOld; }},
      {L"CpuTest.LowMips", cpu, L"AppSimTest.NDetails", [](auto& m) { return m.lowmips == 77; }},
      // A failed count keeps the old count; the list is made anew for it.
      {L"CpuTest.NDetails", cpu, L"AppSimTest.NDetails",
       [](auto& m) { return m.cpu.count == 1 && m.cpu.values == std::vector<float>{0.0f}; }},
      {L"AppSimTest.FloatAppTest", cpu, L"AppSimTest.NDetails",
       [](auto& m) { return m.ifpu[1] == kOld; }},
      {L"AppSimTest.IntegerAppTest", cpu, L"AppSimTest.NDetails",
       [](auto& m) { return m.icpu[1] == kOld; }},
      {L"AppSimTest.MmxAppTest", cpu, L"AppSimTest.NDetails",
       [](auto& m) { return m.immx[1] == kOld; }},
      {L"AppSimTest.NDetails", cpu, L"AppSimTest.NDetails",
       [](auto& m) { return m.icpuDetail.count == 1; }},
      {L"VideoTest.Draw2DTest", video, L"VideoTest.NDetails",
       [](auto& m) { return m.vidMPS[1] == kOld; }},
      {L"VideoTest.BitsPerPixel", video, L"VideoTest.NDetails",
       [](auto& m) { return m.vidbpp == 77; }},
      {L"VideoTest.ScreenWidth", video, L"VideoTest.NDetails",
       [](auto& m) { return m.vidw == 77; }},
      {L"VideoTest.ScreenHeight", video, L"VideoTest.NDetails",
       [](auto& m) { return m.vidh == 77; }},
      {L"VideoTest.BoardName", video, L"VideoTest.NDetails",
       [](auto& m) { return m.VideoBoard == L"old"; }},
      {L"VideoTest.NDetails", video, L"VideoTest.NDetails",
       [](auto& m) { return m.vid.count == 1; }},
      {L"MemoryTest.AccessTest", memory, L"MemoryTest.NDetails",
       [](auto& m) { return m.MemAccessSpeed[1] == kOld; }},
      {L"MemoryTest.ReadSpeed", memory, L"MemoryTest.NDetails",
       [](auto& m) { return m.MemReadSpeed[1] == kOld; }},
      {L"MemoryTest.WriteSpeed", memory, L"MemoryTest.NDetails",
       [](auto& m) { return m.MemWriteSpeed[1] == kOld; }},
      {L"MemoryTest.CopySpeed", memory, L"MemoryTest.NDetails",
       [](auto& m) { return m.MemCopySpeed[1] == kOld; }},
      {L"MemoryTest.InstalledMB", memory, L"MemoryTest.NDetails",
       [](auto& m) { return m.InstalledRAM == 77; }},
      {L"MemoryTest.FreeMB", memory, L"MemoryTest.NDetails",
       [](auto& m) { return m.FreeRAM == 77; }},
      {L"MemoryTest.UsedPercent", memory, L"MemoryTest.NDetails",
       [](auto& m) { return m.MemoryUsed == 77; }},
      {L"MemoryTest.PageFileDriverName", memory, L"MemoryTest.NDetails",
       [](auto& m) { return m.PageFileDriver == L"old"; }},
      {L"MemoryTest.PageFileTotalMB", memory, L"MemoryTest.NDetails",
       [](auto& m) { return m.TotalPageFile == 77; }},
      {L"MemoryTest.PageFileFreeMB", memory, L"MemoryTest.NDetails",
       [](auto& m) { return m.FreePageFile == 77; }},
      {L"MemoryTest.NDetails", memory, L"MemoryTest.NDetails",
       [](auto& m) { return m.mem.count == 1; }},
      {L"DiskTest.RunTest", disk, L"DiskTest.BytesMoved",
       [](auto& m) { return m.cachedSpeed[1] == kOld && m.uncachedSpeed[1] == kOld; }},
      {L"DiskTest.ElapsedTime", disk, L"DiskTest.BytesMoved",
       [](auto& m) { return m.cachedTime == 77 && m.uncachedTime == 77; }},
      {L"DiskTest.BytesMoved", disk, L"DiskTest.BytesMoved",
       [](auto& m) { return m.cachedBytes == 77 && m.uncachedBytes == 77; }},
      {L"DiskTest.NDetails", disk, L"DiskTest.BytesMoved",
       [](auto& m) { return m.nDiskDetails == 1 && m.uncachedDetails.size() == 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.method)));
    // Each row has to fail exactly one method, so neither engine nor model is shared with the row
    // before.
    FakeEngine fresh;
    ResultsModel m;
    fresh.Install(m);
    FillWithOldValues(m);
    fresh.Answer(L"CpuTest.HasPSN", 1.0);  // so that the serial number is asked for
    fresh.Fail(c.method);
    c.collect(m);
    // The predicate compares with the old values of FillWithOldValues; a changed fill value has to
    // be changed in the table too.
    EXPECT_TRUE(c.kept(m));
    // At least one and not exactly one, because DoDisk reads BytesMoved once for each of its two
    // halves.
    EXPECT_GE(fresh.log().Count(c.lastCall), 1u);
  }
}

// Built without the fixture, so no engine was ever installed in this model. Each collector has to
// treat a missing object like a failing call and must not stop or crash on it.
TEST(CollectorWithoutEngine, MissingObjectsLeaveEveryTarget) {
  ResultsModel m;
  FillWithOldValues(m);
  DoSystem(m);
  DoCPU(m, 1);
  DoVideo(m, 1);
  DoMemory(m, 1);
  DoDisk(m, 1);

  EXPECT_EQ(m.BIOS, L"old");
  EXPECT_EQ(m.OSVER, L"old");
  // Written without the engine, so it changes even here.
  EXPECT_EQ(m.navapp, L"KV Version 1.0.42");
  EXPECT_EQ(m.IDCPU, L"old");
  EXPECT_EQ(m.bHavePSNUM, kTrue);
  EXPECT_EQ(m.PSN, L"old");  // the flag said yes, and the read failed
  EXPECT_EQ(m.dhrys[1], kOld);
  EXPECT_EQ(m.immx[1], kOld);
  // The old text is not empty, so the replacement by Normal does not apply.
  EXPECT_EQ(m.AccOpt, L"old");
  EXPECT_EQ(m.vidMPS[1], kOld);
  EXPECT_EQ(m.InstalledRAM, 77);
  EXPECT_EQ(m.cachedSpeed[1], kOld);
  // Stored although there is no disk object to set them on.
  EXPECT_EQ(m.NBlocksCached, 128);
  EXPECT_EQ(m.NBlocksUncached, 2048);
  // Lists are made anew for the old count and stay empty of values.
  EXPECT_EQ(m.cpu.count, 1);
  EXPECT_EQ(m.cpu.values, std::vector<float>{0.0f});
  EXPECT_EQ(m.cpu.texts, std::vector<Text>{L""});
  // Unlike the plain texts above, the old description is lost: the list is sized anew from the
  // kept count of 1 before the reads fail.
  EXPECT_EQ(m.DiskDescriptions, std::vector<Text>{L""});
}

TEST_F(CollectorTest, MissingSysInfoSkipsOnlyThePauses) {
  // The processor and application tests use other objects, so only the calls to this one
  // disappear.
  model.sysInfo.Reset();
  DoCPU(model, 1);
  EXPECT_EQ(engine.log().Only({L"SystemInfo."}), Log{});
  // The 0 is the processor count: the fake has no answer set for CpuCount, so the read succeeds
  // with 0 and replaces the old 77.
  EXPECT_EQ(engine.log().Count(L"CpuTest.FloatTest(0)"), 1u);
  EXPECT_EQ(engine.log().Count(L"AppSimTest.MmxAppTest"), 1u);
}

TEST_F(CollectorTest, RunOutsideTheVectorsIsSkipped) {
  engine.Answer(L"CpuTest.CpuName", L"K6-2");
  engine.Answer(L"CpuTest.IntegerTest", 100.0);
  DoCPU(model, 5);  // the vectors end at [4]
  // Nothing was written past the end, the vector did not grow, and the score was not put into
  // another element.
  EXPECT_EQ(model.dhrys, RunVector(5, kOld));
  EXPECT_EQ(model.IDCPU, L"K6-2");
  // Skipping the scores does not end the collector: plain facts are stored as usual and the last
  // statement is reached.
  EXPECT_EQ(engine.log().Count(L"AppSimTest.NDetails"), 1u);
}

}  // namespace
}  // namespace korvane
