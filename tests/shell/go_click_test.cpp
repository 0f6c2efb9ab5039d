// The run driver against the fake engine, view, report steps and module
// collectors, all writing one call log.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <initializer_list>
#include <string>
#include <vector>

#include "fakes/fake_engine.h"
#include "fakes/fake_form_view.h"
#include "fakes/fake_module_collectors.h"
#include "fakes/fake_report_steps.h"
#include "run/go_click.h"

namespace korvane {
namespace {

using fakes::CallLog;
using fakes::FakeAnswer;
using fakes::FakeEngine;
using fakes::FakeFailure;
using Log = std::vector<std::wstring>;

class GoClickTest : public ::testing::Test {
 protected:
  GoClickTest() : engine(log), view(log), report(log), modules(log) {
    engine.Install(model);
    model.bOpenGL = kTrue;
    model.bDirect3D = kTrue;
  }

  GoOutcome Go() { return Go_Click(view, model, report, modules, RequestFromControls(view)); }

  // The log reduced to pauses before areas, status texts and the collectors
  // that ran, each collector known by its first engine call.
  Log Visits() const {
    Log visits;
    for (const auto& e : log->entries()) {
      if (e == L"SystemInfo.Pause(5000)")
        visits.push_back(L"pause");
      else if (e.rfind(L"view.SetStatus(", 0) == 0)
        visits.push_back(e.substr(15, e.size() - 16));
      else if (e == L"SystemInfo.BiosInfo")
        visits.push_back(L"DoSystem");
      else if (e == L"CpuTest.CpuName")
        visits.push_back(L"DoCPU");
      else if (e == L"VideoTest.Draw2DTest")
        visits.push_back(L"DoVideo");
      else if (e == L"MemoryTest.AccessTest")
        visits.push_back(L"DoMemory");
      else if (e == L"DiskTest.Cached=-1")
        visits.push_back(L"DoDisk");
      else if (e.rfind(L"DoGL(", 0) == 0 || e.rfind(L"DoD3D(", 0) == 0)
        visits.push_back(e);
    }
    return visits;
  }

  // Declared before the fakes because they take it in the constructor, and members are initialised
  // in declaration order.
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  FakeEngine engine;
  fakes::FakeFormView view;
  fakes::FakeReportSteps report;
  fakes::FakeModuleCollectors modules;
  ResultsModel model;
};

// Within a repeat the areas run in ascending box order, with a pause before each one except area
// 1. The system collector runs in the first repeat only, although its status text is set in every
// repeat. A 3D area whose library is missing still gets its pause and status text; just the
// collector is left out.
TEST_F(GoClickTest, VisitsSelectedAreasInOrderWithPauses) {
  const struct {
    const char* name;
    std::initializer_list<int> areas;
    long runs;
    Flag openGL;
    Flag direct3D;
    Log expected;
  } cases[] = {
      {"no area selected", {}, 3, kTrue, kTrue, {L"Tests complete"}},
      {"system only, three runs",
       {1},
       3,
       kTrue,
       kTrue,
       {L"System test 1", L"DoSystem", L"System test 2", L"System test 3", L"Tests complete"}},
      {"CPU only, one run",
       {2},
       1,
       kTrue,
       kTrue,
       {L"pause", L"CPU test 1", L"DoCPU", L"Tests complete"}},
      {"CPU and video, two runs",
       {2, 3},
       2,
       kTrue,
       kTrue,
       {L"pause", L"CPU test 1", L"DoCPU", L"pause", L"Video test 1", L"DoVideo", L"pause",
        L"CPU test 2", L"DoCPU", L"pause", L"Video test 2", L"DoVideo", L"Tests complete"}},
      {"OpenGL without its library",
       {4},
       1,
       kFalse,
       kTrue,
       {L"pause", L"OpenGL test 1", L"Tests complete"}},
      {"every area, Direct3D library missing",
       {1, 2, 3, 4, 5, 6, 7},
       1,
       kTrue,
       kFalse,
       {L"System test 1", L"DoSystem",     L"pause",           L"CPU test 1", L"DoCPU",
        L"pause",         L"Video test 1", L"DoVideo",         L"pause",      L"OpenGL test 1",
        L"DoGL(1)",       L"pause",        L"Direct3D test 1", L"pause",      L"Memory test 1",
        L"DoMemory",      L"pause",        L"Disk test 1",     L"DoDisk",     L"Tests complete"}},
      {"3D areas with their libraries",
       {4, 5},
       2,
       kTrue,
       kTrue,
       {L"pause", L"OpenGL test 1", L"DoGL(1)", L"pause", L"Direct3D test 1", L"DoD3D(1)", L"pause",
        L"OpenGL test 2", L"DoGL(2)", L"pause", L"Direct3D test 2", L"DoD3D(2)",
        L"Tests complete"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Log and model live on from case to case, so the log is cleared and both library flags are
    // set again each time.
    log->Clear();
    view.SelectAreas(c.areas);
    view.spinner = c.runs;
    model.bOpenGL = c.openGL;
    model.bDirect3D = c.direct3D;
    EXPECT_EQ(Go(), GoOutcome::Finished);
    EXPECT_EQ(Visits(), c.expected);
  }
}

TEST_F(GoClickTest, RepeatCountComesFromTheSpinner) {
  const struct {
    long spinner;
    // Two more than the repeat count, for the average in front and the spread at the end: 1 gives
    // 3, 9 gives 11, and a count left at 0 gives 2.
    std::size_t vectorSize;
    std::size_t cpuRuns;
  } cases[] = {
      {1, 3, 1},
      {9, 11, 9},
      // Does not fit in 16 bits: the count stays 0, so nothing runs.
      {70000, 2, 0},
  };
  view.SelectAreas({2});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spinner);
    log->Clear();
    view.spinner = c.spinner;
    Go();
    EXPECT_EQ(model.dhrys.size(), c.vectorSize);
    EXPECT_EQ(model.uncachedSpeed.size(), c.vectorSize);
    EXPECT_EQ(log->Only({L"CpuTest.CpuName"}).size(), c.cpuRuns);
  }
}

// Only Checked selects an area. A grayed box 3 leaves video out, pause and status text included.
TEST_F(GoClickTest, GrayedBoxIsNotSelected) {
  view.SelectAreas({2});
  view.checks[3] = CheckState::Grayed;
  view.spinner = 1;
  Go();
  EXPECT_EQ(Visits(), (Log{L"pause", L"CPU test 1", L"DoCPU", L"Tests complete"}));
}

// Where the yields fall matters, since the window handles its messages there. Go is disabled
// before the first yield and enabled again just before the last. The old report is cleared before
// the new one is built, and the saved-file message goes in front of the report text.
TEST_F(GoClickTest, OneGoStepByStep) {
  view.SelectAreas({2});
  view.spinner = 1;

  EXPECT_EQ(Go(), GoOutcome::Finished);

  EXPECT_EQ(log->Only({L"view.", L"report.", L"SystemInfo.Pause(5000)", L"CpuTest.CpuName"}),
            (Log{L"view.SetBusy(1)", L"view.SetGoEnabled(0)", L"view.Yield", L"view.Yield",
                 L"SystemInfo.Pause(5000)", L"view.SetStatus(CPU test 1)", L"view.Yield",
                 L"CpuTest.CpuName", L"view.SetStatus(Tests complete)", L"view.SetReport()",
                 L"view.Yield", L"report.BuildReportText", L"report.SaveResultsPage",
                 L"report.SavedFileMessage(C:\\Korvane Results.html)",
                 L"view.SetReport(Saved.\r\nSummary)", L"view.SetBusy(0)", L"view.SetGoEnabled(1)",
                 L"view.Yield"}));
  EXPECT_FALSE(view.busy);
  EXPECT_TRUE(view.goEnabled);
}

TEST_F(GoClickTest, EveryRunVectorIsMadeAnewAndAveraged) {
  view.spinner = 3;
  // The fake module collectors then write GLMPS, DDMPS and the three ADD score vectors, which none
  // of the engine answers below feed.
  modules.writeRuns = true;
  const std::vector<FakeAnswer> oneTwoThree = {1.0, 2.0, 3.0};
  for (const wchar_t* m :
       {L"CpuTest.IntegerTest", L"CpuTest.FloatTest", L"AppSimTest.FloatAppTest",
        L"AppSimTest.IntegerAppTest", L"AppSimTest.MmxAppTest", L"VideoTest.Draw2DTest",
        L"MemoryTest.AccessTest", L"MemoryTest.ReadSpeed", L"MemoryTest.WriteSpeed",
        L"MemoryTest.CopySpeed"}) {
    engine.AnswerInTurn(m, oneTwoThree);
  }
  // Per run: cached (twice, the second kept), then uncached.
  engine.AnswerInTurn(L"DiskTest.RunTest", {0.0, 1.0, 10.0, 0.0, 2.0, 20.0, 0.0, 3.0, 30.0});

  // No areas are selected by hand: the fake view starts with its boxes checked, so every vector
  // gets filled.
  Go();

  // Slot 0 is the average, slots 1 to 3 are the runs, and the last slot shows their spread. Runs
  // 1, 2, 3 give average 2 and spread 1; runs 10, 20, 30 give 20 and 10; equal runs give a spread
  // of 0.
  const RunVector averaged{2, 1, 2, 3, 1};
  const struct {
    const char* name;
    const RunVector& vector;
    RunVector expected;
  } cases[] = {
      {"dhrys", model.dhrys, averaged},
      {"whets", model.whets, averaged},
      {"icpu", model.icpu, averaged},
      {"ifpu", model.ifpu, averaged},
      {"immx", model.immx, averaged},
      {"GLMPS", model.GLMPS, averaged},
      {"DDMPS", model.DDMPS, averaged},
      {"vidMPS", model.vidMPS, averaged},
      {"ADDNullScore", model.ADDNullScore, averaged},
      {"ADDPrimaryScore", model.ADDPrimaryScore, averaged},
      {"ADDSecondaryScore", model.ADDSecondaryScore, averaged},
      {"MemAccessSpeed", model.MemAccessSpeed, averaged},
      {"MemReadSpeed", model.MemReadSpeed, averaged},
      {"MemWriteSpeed", model.MemWriteSpeed, averaged},
      {"MemCopySpeed", model.MemCopySpeed, averaged},
      {"cachedSpeed", model.cachedSpeed, averaged},
      {"uncachedSpeed", model.uncachedSpeed, {20, 10, 20, 30, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.vector, c.expected);
  }
}

// A rule that answers steady once it has seen `steadyAt` repeats, and
// notes every count it was asked about.
struct SteadyAt final : IUntilSteady {
  explicit SteadyAt(int at) : steadyAt(at) {}
  bool Steady(const ResultsModel& model, int finishedRuns) override {
    asked.push_back(finishedRuns);
    // What it sees: the finished repeats' values, not yet averaged.
    lastSeen = model.dhrys;
    return finishedRuns >= steadyAt;
  }
  int steadyAt;
  std::vector<int> asked;
  RunVector lastSeen;
};

TEST_F(GoClickTest, AGoUntilSteadyEndsAsAGoOfTheRepeatsItNeeded) {
  view.SelectAreas({2});
  view.spinner = 9;
  engine.AnswerInTurn(L"CpuTest.IntegerTest", {1.0, 2.0, 3.0, 4.0});
  SteadyAt rule(3);
  GoRecord record;
  record.untilSteady = &rule;
  EXPECT_EQ(Go_Click(view, model, report, modules, RequestFromControls(view), &record),
            GoOutcome::Finished);
  EXPECT_EQ(rule.asked, (std::vector<int>{2, 3}));  // none after the first repeat
  EXPECT_EQ(rule.lastSeen, (RunVector{0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(record.endedSteady);
  EXPECT_EQ(record.finishedRuns, 3);
  EXPECT_EQ(log->Count(L"CpuTest.CpuName"), 3u);
  EXPECT_EQ(model.dhrys, (RunVector{2, 1, 2, 3, 1}));
  EXPECT_EQ(model.whets.size(), 5u);
  EXPECT_TRUE(record.reported);

  // Never steady: every repeat runs, and the rule is not asked after the last.
  SteadyAt never(100);
  record.untilSteady = &never;
  view.spinner = 4;
  Go_Click(view, model, report, modules, RequestFromControls(view), &record);
  EXPECT_EQ(never.asked, (std::vector<int>{2, 3}));
  EXPECT_FALSE(record.endedSteady);
  EXPECT_EQ(record.finishedRuns, 4);
}

// Each Go makes all run vectors anew, even for areas it does not visit, but texts and detail lists
// stay until their collector runs again. The second Go leaves video out, so vidMPS falls back to
// three zeros while the board name and the BitBlt detail remain.
TEST_F(GoClickTest, SecondGoStartsVectorsAfreshButKeepsFacts) {
  engine.Answer(L"VideoTest.Draw2DTest", 40.0);
  engine.Answer(L"VideoTest.BoardName", L"Rage 128");
  engine.Answer(L"VideoTest.NDetails", 1.0);
  engine.Answer(L"VideoTest.Description", L"BitBlt");
  view.spinner = 3;
  Go();
  ASSERT_EQ(model.vidMPS, (RunVector{40, 40, 40, 40, 0}));

  view.SelectAreas({2});
  view.spinner = 1;
  Go();

  EXPECT_EQ(model.vidMPS, (RunVector{0, 0, 0}));
  EXPECT_EQ(model.dhrys.size(), 3u);
  EXPECT_EQ(model.VideoBoard, L"Rage 128");
  EXPECT_EQ(model.vid.count, 1);
  EXPECT_EQ(model.vid.texts, std::vector<Text>{L"BitBlt"});
  // The log covers both Gos. The first calls BiosInfo in one of its three repeats, and the second
  // does not visit area 1.
  EXPECT_EQ(log->Count(L"SystemInfo.BiosInfo"), 1u);
}

// A failing engine call or a throwing report step costs only its own result. With Draw2DTest
// failing, the board name is still read and the memory area still measured.
TEST_F(GoClickTest, FailuresDoNotStopTheGo) {
  view.SelectAreas({3, 6});
  view.spinner = 1;
  engine.Fail(L"VideoTest.Draw2DTest");
  engine.Fail(L"SystemInfo.Pause");
  engine.Answer(L"VideoTest.BoardName", L"Rage 128");
  engine.Answer(L"MemoryTest.AccessTest", 95.0);
  report.throwingStep = L"BuildReportText";

  EXPECT_EQ(Go(), GoOutcome::Finished);

  // The failed run counts as 0, so the average is 0 too.
  EXPECT_EQ(model.vidMPS, (RunVector{0, 0, 0}));
  EXPECT_EQ(model.VideoBoard, L"Rage 128");
  EXPECT_EQ(model.MemAccessSpeed, (RunVector{95, 95, 0}));
  // The report step that threw gave no text; the others still ran.
  EXPECT_EQ(view.report, L"Saved.");
  EXPECT_EQ(log->Count(L"report.SaveResultsPage"), 1u);
  EXPECT_TRUE(view.goEnabled);
}

// The boxes are read again when each area's turn comes, not once at the start.
TEST_F(GoClickTest, BoxToggledDuringTheGoChangesLaterVisits) {
  view.SelectAreas({2, 3});
  view.spinner = 2;
  view.onYield = [this](int) {
    // This yield comes after the status text and before the CPU collector of run 2. The CPU visit
    // still completes, and video loses its pause along with its test.
    if (view.status == L"CPU test 2") view.checks[3] = CheckState::Unchecked;
    return true;
  };
  Go();
  EXPECT_EQ(Visits(), (Log{L"pause", L"CPU test 1", L"DoCPU", L"pause", L"Video test 1", L"DoVideo",
                           L"pause", L"CPU test 2", L"DoCPU", L"Tests complete"}));
}

// The window being destroyed while the Go is inside a yield: the Go stops

// A request of its own (the command line's): its areas and repeat count
// decide the Go, whatever the boxes and the spinner show meanwhile.
TEST_F(GoClickTest, RequestOfItsOwnIsRunNotTheControls) {
  view.SelectAreas({1, 3});
  view.spinner = 9;
  AreaSet areas;
  areas.Set(Area::Cpu, true);
  areas.Set(Area::Disk, true);
  view.onYield = [this](int) {
    view.checks[7] = CheckState::Unchecked;  // a box toggled meanwhile changes nothing
    return true;
  };
  Go_Click(view, model, report, modules, RunRequest{&areas, 2});
  EXPECT_EQ(Visits(),
            (Log{L"pause", L"CPU test 1", L"DoCPU", L"pause", L"Disk test 1", L"DoDisk", L"pause",
                 L"CPU test 2", L"DoCPU", L"pause", L"Disk test 2", L"DoDisk", L"Tests complete"}));
  EXPECT_EQ(model.dhrys.size(), 4u);
}
// there and touches nothing afterwards, whichever yield it was.
TEST_F(GoClickTest, WindowClosedInAYieldStopsTheGo) {
  // Yields of a one-run CPU Go: 1 after disabling Go, 2 before the pause,
  // 3 before the collector, 4 after "Tests complete", 5 at the end.
  for (int closingYield = 1; closingYield <= 5; ++closingYield) {
    SCOPED_TRACE(closingYield);
    auto closingLog = std::make_shared<CallLog>();
    FakeEngine closingEngine(closingLog);
    fakes::FakeFormView closingView(closingLog);
    fakes::FakeReportSteps closingReport(closingLog);
    fakes::FakeModuleCollectors closingModules(closingLog);
    ResultsModel closingModel;
    closingEngine.Install(closingModel);
    closingView.SelectAreas({2});
    closingView.spinner = 1;
    // Like the window, the yield that sees the destruction also lets go of
    // the engine objects.
    closingView.onYield = [&](int n) {
      if (n != closingYield) return true;
      closingModel = ResultsModel();
      return false;
    };

    EXPECT_EQ(Go_Click(closingView, closingModel, closingReport, closingModules,
                       RequestFromControls(closingView)),
              GoOutcome::WindowClosed);

    ASSERT_FALSE(closingLog->entries().empty());
    EXPECT_EQ(closingLog->entries().back(), L"view.Yield=false");
    EXPECT_EQ(closingView.callsAfterClose, 0);
    EXPECT_EQ(closingEngine.LiveObjects(), 0);
  }
}

// One Go of areas 2 and 6 whose CPU name, MIPS and RAM speed differ in
// every run, so a figure or fact of the wrong run shows.
struct StopCase {
  StopCase() : engine(log), view(log), report(log), modules(log) {
    engine.Install(model);
    view.SelectAreas({2, 6});
    engine.AnswerInTurn(L"CpuTest.CpuName",
                        {std::wstring(L"A"), std::wstring(L"B"), std::wstring(L"C")});
    engine.AnswerInTurn(L"CpuTest.IntegerTest", {1.0, 2.0, 3.0});
    engine.AnswerInTurn(L"MemoryTest.AccessTest", {10.0, 20.0, 30.0});
  }
  GoOutcome Go() {
    return Go_Click(view, model, report, modules, RequestFromControls(view), &timing);
  }

  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  FakeEngine engine;
  fakes::FakeFormView view;
  fakes::FakeReportSteps report;
  fakes::FakeModuleCollectors modules;
  ResultsModel model;
  GoRecord timing;
};

// Stopped in a later repeat, the Go reports as a Go of the repeats that
// finished: same run vectors, facts and the same report steps.
TEST(GoClickStopTest, StopInALaterRepeatReportsTheFinishedRepeats) {
  const struct {
    const char* name;
    std::function<bool(const StopCase&)> stopWhen;  // asked at every yield
    int finished;
  } cases[] = {
      {"before run 2's memory collector",
       [](const StopCase& c) { return c.view.status == L"Memory test 2"; }, 1},
      {"after run 2's CPU collector",
       [](const StopCase& c) { return c.log->Count(L"CpuTest.CpuName") == 2; }, 1},
      {"after run 2's last area",
       [](const StopCase& c) { return c.log->Count(L"MemoryTest.AccessTest") == 2; }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StopCase stopped;
    stopped.view.spinner = 3;
    stopped.view.onYield = [&](int) {
      if (c.stopWhen(stopped)) stopped.view.stopRequested = true;
      return true;
    };
    StopCase reference;
    reference.view.spinner = c.finished;

    EXPECT_EQ(stopped.Go(), GoOutcome::Stopped);
    EXPECT_EQ(reference.Go(), GoOutcome::Finished);

    EXPECT_EQ(stopped.model.dhrys, reference.model.dhrys);
    EXPECT_EQ(stopped.model.MemAccessSpeed, reference.model.MemAccessSpeed);
    EXPECT_EQ(stopped.model.cachedSpeed, reference.model.cachedSpeed);
    EXPECT_EQ(stopped.model.IDCPU, reference.model.IDCPU);
    EXPECT_EQ(stopped.timing.finishedRuns, c.finished);
    // The window says the Go stopped and how many repeats it kept; the Go
    // that ran to its end keeps the window's own words.
    EXPECT_EQ(stopped.view.status,
              L"Tests stopped after " + std::to_wstring(c.finished) + L" of 3 repeats");
    EXPECT_EQ(reference.view.status, L"Tests complete");
    EXPECT_EQ(stopped.log->Only({L"report."}), reference.log->Only({L"report."}));
    EXPECT_TRUE(stopped.view.goEnabled);
    EXPECT_FALSE(stopped.view.busy);
  }
}

// Stopped before a repeat finished, nothing is reported and the model is
// as the previous Go left it.
TEST(GoClickStopTest, StopInTheFirstRepeatReportsNothing) {
  for (const bool beforeAnyCall : {true, false}) {
    SCOPED_TRACE(beforeAnyCall ? "at the first yield" : "after the CPU collector");
    StopCase c;
    c.view.spinner = 3;
    // Values of an earlier Go, set by hand. In the second case CPU name A has already been read
    // when the stop comes, so finding "earlier" afterwards proves that facts of the unfinished
    // repeat are not left in the model.
    c.model.dhrys = {7, 7, 0};
    c.model.IDCPU = L"earlier";
    c.view.onYield = [&](int n) {
      if (beforeAnyCall ? n == 2 : c.log->Count(L"CpuTest.CpuName") == 1) {
        c.view.stopRequested = true;
      }
      return true;
    };

    EXPECT_EQ(c.Go(), GoOutcome::Stopped);

    EXPECT_EQ(c.view.status, L"Tests stopped");
    EXPECT_EQ(c.log->Only({L"report.", L"view.SetReport"}), Log{});
    EXPECT_EQ(c.model.dhrys, (RunVector{7, 7, 0}));
    EXPECT_EQ(c.model.IDCPU, L"earlier");
    // The stop takes effect before the next area and not at the end of the repeat.
    EXPECT_EQ(c.log->Count(L"MemoryTest.AccessTest"), 0u);
    EXPECT_TRUE(c.view.goEnabled);
    EXPECT_FALSE(c.view.busy);
    ASSERT_FALSE(c.view.progress.empty());
    // The bar has to be cleared on this path as well, although no report follows.
    EXPECT_FALSE(c.view.progress.back().running);
  }
}

class SteppedClock final : public IGoClock {
 public:
  // Every reading moves time on by 1.5 s, so a step timed with one reading before and one after
  // measures 1.5 whatever ran earlier.
  double Seconds() override { return now_ += 1.5; }

 private:
  double now_ = 0;
};

// The bar moves by each step's expected seconds, never back, ends full and
// is then cleared; the collectors' own seconds are measured.
TEST(GoClickProgressTest, AdvancesByExpectedStepTimes) {
  StopCase c;
  c.view.spinner = 1;
  c.timing.expected.area[2] = 10;
  c.timing.expected.area[6] = 20;
  c.timing.expected.area[3] = 99;
  c.timing.expected.pause = 5;
  SteppedClock clock;
  c.timing.clock = &clock;

  c.Go();

  // Pause 5, CPU 10, pause 5, memory 20: 40 s in all. Each visit names its
  // area and repeat as it begins (its pause counts to it).
  const struct {
    double fraction, left;
    int area;
  } expected[] = {{0, 40, 0},         {0, 40, 2},         {5 / 40.0, 35, 2}, {15 / 40.0, 25, 2},
                  {15 / 40.0, 25, 6}, {20 / 40.0, 20, 6}, {0.99, 0, 6},      {1, 0, 0}};
  ASSERT_EQ(c.view.progress.size(), std::size(expected) + 1);
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(c.view.progress[i].running);
    EXPECT_DOUBLE_EQ(c.view.progress[i].fraction, expected[i].fraction);
    EXPECT_DOUBLE_EQ(c.view.progress[i].secondsLeft, expected[i].left);
    EXPECT_EQ(c.view.progress[i].area, expected[i].area);
    if (expected[i].area != 0) {
      EXPECT_EQ(c.view.progress[i].run, 1);
    }
  }
  EXPECT_EQ(ProgressText(c.view.progress[2]), L"Repeat 1 of 1 \u00B7 CPU \u00B7 about 35 s left");
  EXPECT_FALSE(c.view.progress.back().running);
  EXPECT_DOUBLE_EQ(c.timing.measured.area[2], 1.5);
  EXPECT_DOUBLE_EQ(c.timing.measured.area[6], 1.5);
  EXPECT_DOUBLE_EQ(c.timing.measured.area[3], 99);
}

// The bar's and the taskbar's tool tip: the repeat, the area and the time left.
TEST(GoClickProgressTest, ProgressTextNamesRepeatAreaAndTimeLeft) {
  const struct {
    const char* name;
    GoProgress progress;
    std::wstring text;
  } cases[] = {
      {"in a visit",
       {true, 0.4, 20, 2, 3, 4},
       L"Repeat 2 of 3 \u00B7 OpenGL \u00B7 about 20 s left"},
      {"minutes left",
       {true, 0.1, 125, 1, 3, 7},
       L"Repeat 1 of 3 \u00B7 Disk \u00B7 about 2 min 5 s left"},
      {"before the first visit", {true, 0, 40, 0, 3, 0}, L"About 40 s left"},
      {"ended", {false, 0, 0, 3, 3, 7}, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProgressText(c.progress), c.text);
  }
}

}  // namespace
}  // namespace korvane
