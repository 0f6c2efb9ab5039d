// DoGL and DoD3D against fake test modules: statement order with the pauses,
// values stored, the installed checks, the DirectX 6 limit and the release of
// every module object by the end of each call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/collect_3d.h"
#include "fakes/fake_engine.h"
#include "fakes/fake_modules.h"
#include "korvandd_shell.h"
#include "korvangl_shell.h"

namespace korvane {
namespace {

using fakes::FakeEngine;
using fakes::FakeModules;
using Log = std::vector<std::wstring>;

// Differs from the 0 that a re-created list element holds, so a kept detail and a re-created one
// can be told apart. 0.5 is exact as a Single, so the comparisons with == hold.
constexpr float kOld = 0.5f;
// The middle run of vectors with five elements: a write one slot too low or too high shows up as a
// changed neighbour.
constexpr Integer kRun = 2;

// Count, values and texts agree, as after a finished run. A list that is re-created with the same
// count then differs from this one only in its contents.
void OldDetails(DetailList& list) {
  list.count = 2;
  list.values = {kOld, kOld};
  list.texts = {L"old", L"old"};
}

class Collect3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ties the model to the engine whose pauses appear in the log. A test that wants no pauses
    // takes sysInfo away again.
    engine.Install(model);
    // Both areas start selected, since an unselected one returns without creating anything.
    model.bOpenGL = model.bDirect3D = kTrue;
    // As the driver leaves them for R = 3: run vectors of zeros, and the
    // details and flags of an earlier Go.
    for (RunVector* v : {&model.GLMPS, &model.DDMPS, &model.ADDNullScore, &model.ADDPrimaryScore,
                         &model.ADDSecondaryScore}) {
      v->assign(5, 0.0f);
    }
    for (DetailList* d : {&model.gl, &model.dd, &model.dd1}) OldDetails(*d);
    // Below the limit of 600, so this leftover alone never leads to device scores. Tests that need
    // them answer kvDD.DXVersion with 600 or set the field themselves.
    model.DXVersion = 77;
    // Starts as true, so a collector that should leave the flag alone but clears it is noticed.
    model.bHasSecondary = kTrue;
  }
  // Checks the release of the objects after every test, including those that say nothing about it
  // in their body.
  void TearDown() override { EXPECT_EQ(modules.LiveObjects(), 0); }

  Log Calls() const { return log->entries(); }

  // One log shared by both fakes, so module calls and engine pauses land in a single sequence and
  // their relative order can be compared. It is declared first because members are initialised in
  // declaration order, and the next two take a copy of this pointer.
  std::shared_ptr<fakes::CallLog> log = std::make_shared<fakes::CallLog>();
  FakeEngine engine{log};
  FakeModules modules{log};
  ModuleCollectors collectors{modules};
  ResultsModel model;
};

// Comparing whole vectors also compares their lengths, so a list whose count and element number
// drift apart fails here.
void ExpectDetails(const DetailList& list, Integer count, const std::vector<float>& values,
                   const std::vector<Text>& texts) {
  EXPECT_EQ(list.count, count);
  EXPECT_EQ(list.values, values);
  EXPECT_EQ(list.texts, texts);
}

TEST_F(Collect3DTest, DoGLReadsRateThenDetailsInIndexOrderAndReleasesTheObject) {
  modules.Answer(L"kvGL.AllTests", 12.5);
  modules.Answer(L"kvGL.NDetails", 2.0);
  modules.Answer(L"kvGL.Detail", 0.25);
  modules.Answer(L"kvGL.Description", std::wstring(L"Time (s)"));

  collectors.DoGL(model, kRun);

  // The object is asked for its count once, then for value and text of each index in turn. The
  // release comes last, after the final description. Both indices get the same answers, so only
  // the log shows which index was read.
  EXPECT_EQ(Calls(), (Log{L"Create(kvGL)", L"kvGL.AllTests", L"kvGL.NDetails", L"kvGL.Detail(0)",
                          L"kvGL.Description(0)", L"kvGL.Detail(1)", L"kvGL.Description(1)",
                          L"kvGL.Released"}));
  // 12.5 goes into element 2 alone; the other runs and the outer two elements keep their zeros.
  EXPECT_EQ(model.GLMPS, (RunVector{0, 0, 12.5f, 0, 0}));
  ExpectDetails(model.gl, 2, {0.25f, 0.25f}, {L"Time (s)", L"Time (s)"});
}

TEST_F(Collect3DTest, UnselectedAreaCreatesNothingAndKeepsEverything) {
  model.bOpenGL = model.bDirect3D = kFalse;
  collectors.DoGL(model, kRun);
  collectors.DoD3D(model, kRun);

  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(model.GLMPS, RunVector(5, 0.0f));
  EXPECT_EQ(model.DDMPS, RunVector(5, 0.0f));
  for (const DetailList* d : {&model.gl, &model.dd, &model.dd1}) {
    ExpectDetails(*d, 2, {kOld, kOld}, {L"old", L"old"});
  }
}

// "Cannot create object" ends the collector before it stores anything, even
// with a DXVersion from an earlier run that would allow the device scores.
TEST_F(Collect3DTest, ModuleNotInstalledStoresNothing) {
  // The two results that count as "not installed". Any other failure code takes the path tested in
  // the next test.
  const struct {
    const char* name;
    HRESULT hr;
  } cases[] = {{"class not registered", REGDB_E_CLASSNOTREG},
               {"server not found", HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log->Clear();
    // A fake of its own for each row, so the failures set here do not reach the fixture's modules.
    // It writes to the same log, which is why the log is cleared first.
    FakeModules missing(log);
    missing.FailCreate(CLSID_kvGL, c.hr);
    missing.FailCreate(CLSID_kvDD, c.hr);
    ModuleCollectors none(missing);
    model.DXVersion = 600;

    none.DoGL(model, kRun);
    none.DoD3D(model, kRun);

    // One attempt for each module and nothing after it: no reads, no release of an object that
    // never existed, and no kvDisco2 although the stored version is 600.
    EXPECT_EQ(Calls(), (Log{L"Create(kvGL)", L"Create(kvDD)"}));
    EXPECT_EQ(model.DXVersion, 600);
    EXPECT_EQ(model.bHasSecondary, kTrue);
    for (const DetailList* d : {&model.gl, &model.dd, &model.dd1}) {
      ExpectDetails(*d, 2, {kOld, kOld}, {L"old", L"old"});
    }
  }
}

// Any other creation failure is a failed statement: the reads that follow
// fail as well, and the details are re-created empty from the count they had.
TEST_F(Collect3DTest, OtherCreationFailureSkipsEveryReadButReCreatesTheDetails) {
  modules.FailCreate(CLSID_kvGL, E_OUTOFMEMORY);
  model.GLMPS[kRun] = kOld;

  collectors.DoGL(model, kRun);

  // The failing reads have no object to go to, so they leave no entries; the collector itself
  // still ran to its end.
  EXPECT_EQ(Calls(), (Log{L"Create(kvGL)"}));
  EXPECT_EQ(model.GLMPS[kRun], kOld);
  // The count could not be read and stays 2, so two fresh elements replace the old ones: 0 for
  // each value and an empty text for each description.
  ExpectDetails(model.gl, 2, {0, 0}, {L"", L""});
}

TEST_F(Collect3DTest, DoD3DOrderReleasesKvDDBeforeDeviceScoresAndPausesBeforeEachDevice) {
  modules.Answer(L"kvDD.AllTests", 40.0);
  modules.Answer(L"kvDD.DXVersion", 600.0);
  modules.Answer(L"kvDD.NDetails", 1.0);
  modules.Answer(L"kvDD.Detail", 1.5);
  modules.Answer(L"kvDD.Description", std::wstring(L"Time (s)"));
  modules.Answer(L"kvDisco2.DiscoNull", 300.0);
  modules.Answer(L"kvDisco2.DiscoPrimary", 200.0);
  modules.Answer(L"kvDisco2.DiscoSecondary", 100.0);
  modules.Answer(L"kvDisco2.NDetails", 3.0);
  modules.Answer(L"kvDisco2.Detail", 2.0);
  modules.Answer(L"kvDisco2.Description", std::wstring(L"device time"));
  // Starts as the opposite of the expected result, so the true checked below can only come from
  // the secondary score of 100.
  model.bHasSecondary = kFalse;

  collectors.DoD3D(model, kRun);

  // kvDD is released before kvDisco2 is created, so the two objects never exist at the same time.
  // The first device score follows the creation directly; a pause of 1000 stands before the
  // primary and before the secondary score.
  EXPECT_EQ(Calls(), (Log{L"Create(kvDD)",
                          L"kvDD.AllTests",
                          L"kvDD.DXVersion",
                          L"kvDD.NDetails",
                          L"kvDD.Detail(0)",
                          L"kvDD.Description(0)",
                          L"kvDD.Released",
                          L"Create(kvDisco2)",
                          L"kvDisco2.DiscoNull",
                          L"SystemInfo.Pause(1000)",
                          L"kvDisco2.DiscoPrimary",
                          L"SystemInfo.Pause(1000)",
                          L"kvDisco2.DiscoSecondary",
                          L"kvDisco2.NDetails",
                          L"kvDisco2.Detail(0)",
                          L"kvDisco2.Description(0)",
                          L"kvDisco2.Detail(1)",
                          L"kvDisco2.Description(1)",
                          L"kvDisco2.Detail(2)",
                          L"kvDisco2.Description(2)",
                          L"kvDisco2.Released"}));
  EXPECT_EQ(model.DDMPS, (RunVector{0, 0, 40, 0, 0}));
  EXPECT_EQ(model.DXVersion, 600);
  ExpectDetails(model.dd, 1, {1.5f}, {L"Time (s)"});
  EXPECT_EQ(model.ADDNullScore, (RunVector{0, 0, 300, 0, 0}));
  EXPECT_EQ(model.ADDPrimaryScore, (RunVector{0, 0, 200, 0, 0}));
  EXPECT_EQ(model.ADDSecondaryScore, (RunVector{0, 0, 100, 0, 0}));
  EXPECT_EQ(model.bHasSecondary, kTrue);
  ExpectDetails(model.dd1, 3, {2, 2, 2}, {L"device time", L"device time", L"device time"});
}

// 599 and 600 are the two sides of the limit. The -1 for a missing DirectX is stored like any
// other version and fails the same comparison.
TEST_F(Collect3DTest, DeviceScoresOnlyFromDirectX6On) {
  const struct {
    const char* name;
    double version;
    bool scored;
  } cases[] = {{"not installed", -1},
               {"DirectX 5.01", 501},
               {"one below 6", 599},
               {"DirectX 6", 600, true},
               {"newer", 700, true}};
  modules.Answer(L"kvDisco2.DiscoNull", 300.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log->Clear();
    // Nothing else clears the vector between rows, and a scored row leaves 300 in it.
    model.ADDNullScore.assign(5, 0.0f);
    modules.Answer(L"kvDD.DXVersion", c.version);

    collectors.DoD3D(model, kRun);

    EXPECT_EQ(model.DXVersion, static_cast<Integer>(c.version));
    EXPECT_EQ(log->Count(L"Create(kvDisco2)"), c.scored ? 1u : 0u);
    EXPECT_EQ(model.ADDNullScore[kRun], c.scored ? 300.0f : 0.0f);
    // These rows must come before the scored ones in the table: a scored row rewrites the flag and
    // dd1, and neither is set back between rows.
    if (!c.scored) {
      EXPECT_EQ(model.bHasSecondary, kTrue);
      ExpectDetails(model.dd1, 2, {kOld, kOld}, {L"old", L"old"});
    }
    EXPECT_EQ(modules.LiveObjects(), 0);
  }
}

// A DXVersion that cannot be read keeps the last run's, which decides.
TEST_F(Collect3DTest, UnreadableDXVersionKeepsThePreviousOne) {
  // The read fails, so the 600 set on the next line stays and opens the device scores.
  modules.Fail(L"kvDD.DXVersion");
  model.DXVersion = 600;
  collectors.DoD3D(model, kRun);
  EXPECT_EQ(model.DXVersion, 600);
  EXPECT_EQ(log->Count(L"Create(kvDisco2)"), 1u);
}

TEST_F(Collect3DTest, HasSecondaryOnlyForAStrictlyPositiveScore) {
  const struct {
    const char* name;
    double score;
    Flag expected;
  } cases[] = {{"exactly 0", 0.0, kFalse},
               {"negative (does not apply)", -1.0, kFalse},
               {"smallest positive", 1e-30, kTrue},
               {"a score", 55.0, kTrue}};
  modules.Answer(L"kvDD.DXVersion", 600.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set to the opposite of what the row expects, so a row passes only if the collector really
    // wrote the flag.
    model.bHasSecondary = c.expected == kTrue ? kFalse : kTrue;
    modules.Answer(L"kvDisco2.DiscoSecondary", c.score);
    collectors.DoD3D(model, kRun);
    EXPECT_EQ(model.bHasSecondary, c.expected);
  }
}

TEST_F(Collect3DTest, NoDetailsGiveEmptyLists) {
  modules.Answer(L"kvDD.DXVersion", 600.0);
  for (const wchar_t* m : {L"kvGL.NDetails", L"kvDD.NDetails", L"kvDisco2.NDetails"}) {
    modules.Answer(m, 0.0);
  }
  collectors.DoGL(model, kRun);
  collectors.DoD3D(model, kRun);

  for (const DetailList* d : {&model.gl, &model.dd, &model.dd1}) ExpectDetails(*d, 0, {}, {});
  // The shortened names cover every index. The NDetails calls do not match them, so the result is
  // empty although the counts were read.
  EXPECT_TRUE(log->Only({L"kvGL.Detail", L"kvDD.Detail", L"kvDisco2.Detail", L"kvGL.Desc",
                         L"kvDD.Desc", L"kvDisco2.Desc"})
                  .empty());
}

TEST_F(Collect3DTest, DeviceScoreObjectMissingLeavesZerosAndEmptyDetails) {
  modules.Answer(L"kvDD.DXVersion", 600.0);
  modules.FailCreate(CLSID_kvDisco2, REGDB_E_CLASSNOTREG);

  collectors.DoD3D(model, kRun);

  // The pauses are the engine's and still run.
  EXPECT_EQ(log->Only({L"Create(kvDisco2)", L"kvDisco2", L"SystemInfo.Pause"}),
            (Log{L"Create(kvDisco2)", L"SystemInfo.Pause(1000)", L"SystemInfo.Pause(1000)"}));
  for (const RunVector* v :
       {&model.ADDNullScore, &model.ADDPrimaryScore, &model.ADDSecondaryScore}) {
    EXPECT_EQ(*v, RunVector(5, 0.0f));
  }
  // The flag was true before. The secondary score stayed 0 because its read failed, and 0 is not
  // positive, so the flag is still written, as false.
  EXPECT_EQ(model.bHasSecondary, kFalse);
  // The count of 2 is left from the earlier Go, because NDetails could not be read either.
  ExpectDetails(model.dd1, 2, {0, 0}, {L"", L""});
}

TEST_F(Collect3DTest, FailedScoreKeepsItsSlotAndTheOthersAreStillRead) {
  modules.Answer(L"kvDD.DXVersion", 600.0);
  modules.Fail(L"kvDisco2.DiscoNull");
  modules.Answer(L"kvDisco2.DiscoPrimary", 200.0);
  modules.Answer(L"kvDisco2.DiscoSecondary", 100.0);
  model.ADDNullScore[kRun] = kOld;
  model.sysInfo.Reset();  // no engine: the pauses are skipped

  collectors.DoD3D(model, kRun);

  // A failed read stores nothing, not even 0, and the two scores after it are read as usual.
  EXPECT_EQ(model.ADDNullScore[kRun], kOld);
  EXPECT_EQ(model.ADDPrimaryScore[kRun], 200.0f);
  EXPECT_EQ(model.ADDSecondaryScore[kRun], 100.0f);
  EXPECT_EQ(log->Count(L"SystemInfo.Pause(1000)"), 0u);
}

// The window closed inside a call (its message box runs the window's
// messages): no test call starts after it, the objects are still released.
TEST_F(Collect3DTest, ClosingTheWindowDuringACallStartsNoFurtherTest) {
  // Reading DXVersion is not a test call, so it still follows a close during AllTests. A close
  // during the first pause prevents the primary score, and a close during the primary score
  // prevents the second pause too.
  struct {
    const wchar_t* closedIn;
    Log calls;  // test calls and pauses from kvDD's AllTests on
  } cases[] = {
      {L"kvDD.AllTests", {L"kvDD.AllTests", L"kvDD.DXVersion"}},
      {L"kvDisco2.DiscoNull", {L"kvDD.AllTests", L"kvDD.DXVersion", L"kvDisco2.DiscoNull"}},
      {L"SystemInfo.Pause(1000)",
       {L"kvDD.AllTests", L"kvDD.DXVersion", L"kvDisco2.DiscoNull", L"SystemInfo.Pause(1000)"}},
      {L"kvDisco2.DiscoPrimary",
       {L"kvDD.AllTests", L"kvDD.DXVersion", L"kvDisco2.DiscoNull", L"SystemInfo.Pause(1000)",
        L"kvDisco2.DiscoPrimary"}},
  };
  modules.Answer(L"kvDD.DXVersion", 600.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.closedIn)));
    // Needed for the condition below as well: entries of the previous row would make it true
    // before the first call.
    log->Clear();
    const std::wstring closedIn = c.closedIn;
    // True from the moment the named call is in the log, as if the window had closed during that
    // call. The lambda refers to locals of this round, so it has to be set anew in each round
    // before DoD3D runs.
    collectors.StopWhen([&] { return log->Count(closedIn) > 0; });
    collectors.DoD3D(model, kRun);
    // Creations, releases and detail reads are filtered out, so the rows make no statement about
    // them.
    EXPECT_EQ(log->Only({L"kvDD.AllTests", L"kvDD.DXVersion", L"kvDisco2.Disco", L"SystemInfo"}),
              c.calls);
    EXPECT_EQ(modules.LiveObjects(), 0);
  }
}

TEST_F(Collect3DTest, EveryCallWorksWithNewObjects) {
  modules.Answer(L"kvGL.AllTests", 9.0);
  modules.Answer(L"kvDD.AllTests", 7.0);
  modules.Answer(L"kvDD.DXVersion", 600.0);
  // Covers each run slot of the vectors, 1 to 3. The objects must be gone after each round, not
  // just at the end.
  for (Integer run = 1; run <= 3; ++run) {
    collectors.DoGL(model, run);
    collectors.DoD3D(model, run);
    EXPECT_EQ(modules.LiveObjects(), 0) << "after run " << run;
  }
  for (const wchar_t* c : {L"kvGL", L"kvDD", L"kvDisco2"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c)));
    EXPECT_EQ(log->Count(L"Create(" + std::wstring(c) + L")"), 3u);
    EXPECT_EQ(log->Count(std::wstring(c) + L".Released"), 3u);
  }
  // Three runs fill elements 1 to 3 and leave the first and the last element at 0.
  EXPECT_EQ(model.GLMPS, (RunVector{0, 9, 9, 9, 0}));
  EXPECT_EQ(model.DDMPS, (RunVector{0, 7, 7, 7, 0}));
}

}  // namespace
}  // namespace korvane
