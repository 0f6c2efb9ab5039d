// The busy-machine gauge: the load it reckons from two readings, which calls
// of the collectors it measures, the verdict per figure kind, and what the
// JSON, the notices and the console make of it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fakes/fake_engine.h"
#include "fakes/fake_form_view.h"
#include "report/run_results.h"
#include "run/collectors.h"
#include "run/figure_gauge.h"
#include "run/figure_verdict.h"

namespace korvane {
namespace {

// Counters whose every reading finds `othersPerRead` more seconds of other
// programs' work one second later, and writes "gauge" into a call log.
class FakeCounters final : public IBusyCounters {
 public:
  // The log is borrowed and may be null, in which case readings go unrecorded.
  explicit FakeCounters(fakes::CallLog* log = nullptr, int processors = 15)
      : log_(log), processors_(processors) {}
  // Hands out the current times first and moves them on afterwards, so two readings in a row
  // differ by exactly what the first one added. The first pair differs by 2 s of system time, 1 s
  // of our own and 1 s of wall time, which makes a load of (2 - 1) / 1 = 1.
  bool Read(BusyTimes& out) override {
    if (log_) log_->Add(L"gauge");
    if (fail) return false;
    out = now;
    now.wall += 1;
    now.systemBusy += othersPerRead + ownPerRead;
    now.processBusy += ownPerRead;
    // The growth gives successive pairs different loads: pair n begins with reading 2n - 1, which
    // adds 1 + 0.5 * (2n - 2) = n seconds. A load kept under the wrong figure would therefore show
    // a wrong number.
    othersPerRead += 0.5;
    return true;
  }
  int Processors() override { return processors_; }

  BusyTimes now;
  double othersPerRead = 1;
  double ownPerRead = 1;
  bool fail = false;

 private:
  fakes::CallLog* log_;
  int processors_;
};

TEST(FigureGaugeTest, OtherLoadIsTheMachinesBusyTimeLessOursOverTheWallTime) {
  const double nan = std::nan("");
  const struct {
    const char* name;
    // Listed as system busy, own busy, wall. The first case is (5 - 2) / 2 = 1.5; the third would
    // be (1 - 1.2) / 1 = -0.2 and is raised to 0; the fourth would be 50 and is cut to the 4
    // processors given to OtherLoad.
    BusyTimes after;  // from {0, 0, 0}
    double expected;
  } cases[] = {
      {"others kept 1.5 processors busy", {5, 2, 2}, 1.5},
      {"our own work is not counted", {4, 4, 1}, 0},
      {"ticks out of step never read below 0", {1, 1.2, 1}, 0},
      {"nor above the machine", {50, 0, 1}, 4},
      {"no time passed", {1, 0, 0}, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double load = OtherLoad(BusyTimes{}, c.after, 4);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(load));
    } else {
      EXPECT_DOUBLE_EQ(load, c.expected);
    }
  }
}

TEST(FigureGaugeTest, ReadingsGoToTheirFigureAndRepeat) {
  ResultsModel model;
  fakes::CallLog log;
  FakeCounters counters(&log);
  model.busyCounters = &counters;
  Gauged(model, &ResultsModel::ifpu, 2, [&] { log.Add(L"work"); });
  EXPECT_EQ(log.entries(), (std::vector<std::wstring>{L"gauge", L"work", L"gauge"}));
  // Asking for 3 repeats gives three slots, with repeat r at index r - 1. Only repeat 2 was
  // gauged, so index 1 holds 1.0 and its neighbours hold NaN.
  const std::vector<double> loads = LoadsOf(model, &ResultsModel::ifpu, 3);
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_TRUE(std::isnan(loads[0]));
  EXPECT_DOUBLE_EQ(loads[1], 1.0);
  EXPECT_TRUE(std::isnan(loads[2]));
  EXPECT_TRUE(std::isnan(LoadsOf(model, &ResultsModel::icpu, 2)[1]));

  // Counters that cannot be read, or none: the work still runs, nothing is kept.
  counters.fail = true;
  bool ran = false;
  Gauged(model, &ResultsModel::icpu, 1, [&] { ran = true; });
  EXPECT_TRUE(ran);
  model.busyCounters = nullptr;
  ran = false;
  Gauged(model, &ResultsModel::immx, 1, [&] { ran = true; });
  EXPECT_TRUE(ran);
  // The one entry is that of ifpu from above: neither the failed reading nor the missing counters
  // left one behind.
  EXPECT_EQ(model.otherLoad.size(), 1u);
}

TEST(FigureGaugeTest, CollectorsGaugeEachFiguresTimedCallAndNothingElse) {
  fakes::FakeEngine engine;
  ResultsModel model;
  engine.Install(model);
  FakeCounters counters(&engine.log());
  model.busyCounters = &counters;
  for (RunVector* v :
       {&model.dhrys, &model.whets, &model.icpu, &model.ifpu, &model.immx, &model.vidMPS,
        &model.MemAccessSpeed, &model.MemReadSpeed, &model.MemWriteSpeed, &model.MemCopySpeed,
        &model.cachedSpeed, &model.uncachedSpeed}) {
    v->assign(3, 0);
  }
  DoCPU(model, 1);
  DoVideo(model, 1);
  DoMemory(model, 1);
  DoDisk(model, 1);
  // The strict order shows that, among the picked entries, each timed call sits directly between
  // its two readings. LowMips and the first disk run fall after a closing reading and before the
  // next opening one, so their time enters no load.
  EXPECT_EQ(engine.log().Only(
                {L"gauge", L"CpuTest.IntegerTest", L"CpuTest.FloatTest", L"CpuTest.LowMips",
                 L"AppSimTest.FloatAppTest", L"AppSimTest.IntegerAppTest", L"AppSimTest.MmxAppTest",
                 L"VideoTest.Draw2DTest", L"MemoryTest.AccessTest", L"DiskTest.RunTest"}),
            (std::vector<std::wstring>{L"gauge",
                                       L"CpuTest.IntegerTest(0)",
                                       L"gauge",  // dhrys
                                       L"gauge",
                                       L"CpuTest.FloatTest(0)",
                                       L"gauge",            // whets
                                       L"CpuTest.LowMips",  // a fact
                                       L"gauge",
                                       L"AppSimTest.FloatAppTest",
                                       L"gauge",  // ifpu
                                       L"gauge",
                                       L"AppSimTest.IntegerAppTest",
                                       L"gauge",  // icpu
                                       L"gauge",
                                       L"AppSimTest.MmxAppTest",
                                       L"gauge",  // immx
                                       L"gauge",
                                       L"VideoTest.Draw2DTest",
                                       L"gauge",  // vidMPS
                                       L"gauge",
                                       L"MemoryTest.AccessTest",
                                       L"gauge",             // MemAccessSpeed
                                       L"DiskTest.RunTest",  // the cached run that is replaced
                                       L"gauge",
                                       L"DiskTest.RunTest",
                                       L"gauge",  // cachedSpeed
                                       L"gauge",
                                       L"DiskTest.RunTest",
                                       L"gauge"}));  // uncachedSpeed
  // Each pair of readings 1 s apart, the other load one processor more each pair.
  EXPECT_DOUBLE_EQ(LoadsOf(model, &ResultsModel::dhrys, 1)[0], 1.0);
  // The ninth pair begins with reading 17, when 16 steps of 0.5 have raised the load from 1 to 9.
  EXPECT_DOUBLE_EQ(LoadsOf(model, &ResultsModel::uncachedSpeed, 1)[0], 9.0);
}

TEST(FigureVerdictTest, EachKindHasItsBar) {
  const double nan = std::nan("");
  // For every processor the bar is 2 % of the count but at least 0.1: 15 processors give 0.3,
  // while 2 would give 0.04 and are held at 0.1. For a single thread, a load equal to the bar of
  // 0.25 is already busy. Quiet is judged on each repeat and not on the mean: 0.1, 0.1 and 0.9
  // average about 0.37, under the 0.5 for memory, yet the 0.9 spoils it.
  const struct {
    const char* name;
    FigureKind kind;
    int processors;
    std::vector<double> loads;
    bool measured, quiet;
    double mean;
  } cases[] = {
      {"single thread below a quarter",
       FigureKind::SingleThread,
       15,
       {0.1, 0.24},
       true,
       true,
       0.17},
      {"single thread at a quarter", FigureKind::SingleThread, 15, {0.1, 0.25}, true, false, 0.175},
      {"every processor: 2 % of 15", FigureKind::AllProcessors, 15, {0.29}, true, true, 0.29},
      {"every processor: over 2 % of 15", FigureKind::AllProcessors, 15, {0.31}, true, false, 0.31},
      {"every processor: at least 0.1", FigureKind::AllProcessors, 2, {0.09}, true, true, 0.09},
      {"memory bears half a processor", FigureKind::Memory, 15, {0.45}, true, true, 0.45},
      {"disk likewise", FigureKind::Disk, 15, {0.6}, true, false, 0.6},
      {"drawing bears half a processor", FigureKind::Display, 15, {0.45}, true, true, 0.45},
      {"drawing beside a busy program", FigureKind::Display, 15, {1.1}, true, false, 1.1},
      {"one busy repeat is enough", FigureKind::Memory, 15, {0.1, 0.1, 0.9}, true, false, 1.1 / 3},
      {"a repeat without a reading is passed over",
       FigureKind::Memory,
       15,
       {nan, 0.2},
       true,
       true,
       0.2},
      {"no reading at all is not quiet", FigureKind::Memory, 15, {nan, nan}, false, false, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FigureVerdict v = Judge(c.kind, c.loads, c.processors);
    EXPECT_EQ(v.measured, c.measured);
    EXPECT_EQ(v.quiet, c.quiet);
    if (std::isnan(c.mean)) {
      EXPECT_TRUE(std::isnan(v.otherLoad));
    } else {
      // The mean comes from sums such as (0.1 + 0.24) / 2, whose rounding may differ from the
      // literal in the last bits.
      EXPECT_NEAR(v.otherLoad, c.mean, 1e-12);
    }
  }
  EXPECT_EQ(KindOf(&ResultsModel::dhrys), FigureKind::AllProcessors);
  EXPECT_EQ(KindOf(&ResultsModel::immx), FigureKind::SingleThread);
  EXPECT_EQ(KindOf(&ResultsModel::uncachedSpeed), FigureKind::Disk);
  EXPECT_EQ(KindOf(&ResultsModel::GLMPS), FigureKind::Display);
}

// A CPU and memory Go of two repeats with every figure measured and gauged.
struct GaugedGo {
  // The two repeats sit at index 1 and 2 of each vector, which is why the JSON lists the runs as
  // 99 and 101.
  GaugedGo() {
    for (RunVector* v :
         {&model.dhrys, &model.whets, &model.icpu, &model.ifpu, &model.immx, &model.MemAccessSpeed,
          &model.MemReadSpeed, &model.MemWriteSpeed, &model.MemCopySpeed}) {
      *v = {100, 99, 101, 1.4f};
      for (FigureField f :
           {&ResultsModel::dhrys, &ResultsModel::whets, &ResultsModel::icpu, &ResultsModel::ifpu,
            &ResultsModel::immx, &ResultsModel::MemAccessSpeed}) {
        // 0.05 and 0.15 average 0.1, and both lie below the lowest bar in play, 0.25 for a single
        // thread, so a fresh GaugedGo is quiet. Read, write and copy speeds get no load of their
        // own, as in DoMemory, whose one timed call is kept under MemAccessSpeed.
        KeepLoad(model, f, 1, 0.05);
        KeepLoad(model, f, 2, 0.15);
      }
    }
    // The model keeps a plain pointer into this same object, so a copied GaugedGo would still
    // point at the counters of the first. The loads are put in by hand; the counters supply the
    // processor count.
    model.busyCounters = &counters;
    view.SelectAreas({2, 6});
    view.spinner = 2;
  }
  std::string Json() {
    const RunResults results = CollectRunResults(model, RequestFromControls(view));
    return RunJson(results, model);
  }
  FakeCounters counters;
  ResultsModel model;
  fakes::FakeFormView view;
};

TEST(FigureGaugeTest, JsonSaysPerFigureAndOverallWhetherTheMachineWasQuiet) {
  GaugedGo go;
  std::string json = go.Json();
  // The overall flag is followed by a comma and a figure's own flag by a closing brace, so a plain
  // text search can tell the two apart.
  for (const char* piece :
       {"\"runs\": [99, 101],\n         \"otherLoad\": 0.1, \"otherLoadRuns\": [0.05, 0.15], "
        "\"quiet\": true}",
        "\"processors\": 15,", "\"quiet\": true,", "\"quietReason\": \"\","}) {
    EXPECT_NE(json.find(piece), std::string::npos) << piece;
  }

  // KeepLoad replaces the load of that repeat: ifpu goes from 0.05 and 0.15 to 0.05 and 3.1, whose
  // mean 1.575 is printed as 1.58. The 0.6 is just over the memory bar of 0.5.
  KeepLoad(go.model, &ResultsModel::ifpu, 2, 3.1);
  KeepLoad(go.model, &ResultsModel::icpu, 1, 2.4);
  KeepLoad(go.model, &ResultsModel::MemAccessSpeed, 1, 0.6);
  const RunResults results = CollectRunResults(go.model, RequestFromControls(go.view));
  json = RunJson(results, go.model);
  for (const char* piece :
       {"\"otherLoad\": 1.58, \"otherLoadRuns\": [0.05, 3.1], \"quiet\": false}",
        "\"quiet\": false,",
        "\"quietReason\": \"CPU test measured while other programs kept 3.1 of 15 processors "
        "busy: figures may read low\","}) {
    EXPECT_NE(json.find(piece), std::string::npos) << piece;
  }
  // Each busy area gives one notice quoting its highest single load: 3.1 from ifpu wins over 2.4
  // from icpu. The JSON reason above carries only the first of the two notices.
  EXPECT_EQ(results.BusyNotices(),
            (std::vector<std::wstring>{
                L"CPU test measured while other programs kept 3.1 of 15 processors busy: figures "
                L"may read low",
                L"Memory test measured while other programs kept 0.6 of 15 processors busy: "
                L"figures may read low"}));
}

TEST(FigureGaugeTest, AFigureWithoutReadingsIsNotCalledQuiet) {
  GaugedGo go;
  // An entry holds all repeats of its figure, so erasing it leaves both of them null. The other
  // figures are still quiet, yet one figure without readings is enough to turn the overall flag to
  // false.
  go.model.otherLoad.erase(go.model.otherLoad.begin());  // dhrys
  const std::string json = go.Json();
  EXPECT_NE(json.find("\"otherLoad\": null, \"otherLoadRuns\": [null, null], \"quiet\": false}"),
            std::string::npos);
  EXPECT_NE(json.find("\"quiet\": false,"), std::string::npos);
  EXPECT_NE(json.find("\"quietReason\": \"The load of other programs could not be measured for "
                      "dhrys\""),
            std::string::npos);
}

}  // namespace
}  // namespace korvane
