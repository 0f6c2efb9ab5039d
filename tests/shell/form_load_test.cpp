// Form_Load and Check1_Click against the fake engine, its creation seam and
// the fake window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_engine.h"
#include "fakes/fake_form_view.h"
#include "run/form_load.h"

namespace korvane {
namespace {

using fakes::CallLog;
using fakes::FakeAnswer;
using fakes::FakeEngine;
using fakes::FakeEngineFactory;
using Log = std::vector<std::wstring>;
using Outcome = FormLoadResult::Outcome;

constexpr wchar_t kSite[] = L"http://www.example.com/korvane";

class FormLoadTest : public ::testing::Test {
 protected:
  FormLoadTest() : engine(log), factory(engine), view(log) {}

  FormLoadResult Load() { return Form_Load(view, model, factory, kSite); }
  // ProbeResult answers for Opengl32.dll, Ddraw.dll and d3dim.dll.
  void Probes(double gl, double ddraw, double d3d) {
    // The answers are used up one per read, so their order must be the order in which Form_Load
    // probes the files.
    engine.AnswerInTurn(L"SystemInfo.ProbeResult", {gl, ddraw, d3d});
  }

  // Declared first because members are built in declaration order: engine and view both take this
  // log, and factory takes engine. Sharing one log lets a test check the order of engine and
  // window calls against each other.
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  FakeEngine engine;
  FakeEngineFactory factory;
  fakes::FakeFormView view;
  ResultsModel model;
};

TEST_F(FormLoadTest, EngineNotInstalledTellsTheUserAndStops) {
  // These four codes on creating SystemInfo mean that the engine is not installed. Another code at
  // the same step, such as E_OUTOFMEMORY in the fatal cases below, gives Failed and no message.
  for (HRESULT hr : {REGDB_E_CLASSNOTREG, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), CO_E_ERRORINDLL,
                     CO_E_DLLNOTFOUND}) {
    SCOPED_TRACE(hr);
    log->Clear();
    view.messages.clear();
    FakeEngineFactory missing(engine);
    missing.FailCreate(CLSID_SystemInfo, hr);

    const FormLoadResult result = Form_Load(view, model, missing, kSite);

    EXPECT_EQ(result.outcome, Outcome::EngineMissing);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, L"Please install and register the KV98 ActiveX object");
    EXPECT_EQ(view.messages[0].title, L"Korvane");
    EXPECT_EQ(view.messages[0].type, static_cast<unsigned>(MB_OK));
    // The whole log is compared, which also proves that no probe ran and no other object was
    // created after the message.
    EXPECT_EQ(log->entries(),
              (Log{L"Create(SystemInfo)",
                   L"view.ShowMessage(Please install and register the KV98 ActiveX object)"}));
    EXPECT_FALSE(model.sysInfo);
    EXPECT_EQ(view.report, L"");
  }
}

TEST_F(FormLoadTest, ProbesThenCreatesTheOtherObjectsInOrder) {
  Probes(0, 1, 0);

  EXPECT_EQ(Load().outcome, Outcome::Loaded);

  // Each probe sets the scope again, names the file and reads the result. Box 4 follows
  // Opengl32.dll and box 5 follows d3dim.dll; each is cleared and then disabled right after its
  // own probe, while Ddraw.dll touches no box. The five remaining objects come only after all
  // three probes.
  EXPECT_EQ(log->Only({L"Create", L"SystemInfo.", L"view.SetCheck", L"view.EnableCheck"}),
            (Log{L"Create(SystemInfo)", L"SystemInfo.ProbeScope(2,\"\")",
                 L"SystemInfo.ProbeFile=\"Opengl32.dll\"", L"SystemInfo.ProbeResult",
                 L"view.SetCheck(4,0)", L"view.EnableCheck(4,0)", L"SystemInfo.ProbeScope(2,\"\")",
                 L"SystemInfo.ProbeFile=\"Ddraw.dll\"", L"SystemInfo.ProbeResult",
                 L"SystemInfo.ProbeScope(2,\"\")", L"SystemInfo.ProbeFile=\"d3dim.dll\"",
                 L"SystemInfo.ProbeResult", L"view.SetCheck(5,0)", L"view.EnableCheck(5,0)",
                 L"Create(CpuTest)", L"Create(VideoTest)", L"Create(MemoryTest)",
                 L"Create(DiskTest)", L"Create(AppSimTest)"}));
  EXPECT_TRUE(model.sysInfo && model.cpuTest && model.videoTest && model.memTest &&
              model.diskTest && model.appSimTest);
}

TEST_F(FormLoadTest, ProbeResultAboveZeroMeansPresent) {
  // The test is above 0, not unequal to 0: -1 counts as absent, 2 and 7 as present. The third case
  // has Ddraw without d3dim, which shows that DirectDraw alone does not keep box 5 enabled.
  const struct {
    const char* name;
    double gl, ddraw, d3d;
    Flag bOpenGL, bDirectDraw, bDirect3D;
  } cases[] = {
      {"all absent", 0, 0, 0, kFalse, kFalse, kFalse},
      {"all present", 1, 1, 1, kTrue, kTrue, kTrue},
      {"no d3dim, Ddraw present", 1, 1, 0, kTrue, kTrue, kFalse},
      {"negative counts as absent", -1, 2, 7, kFalse, kTrue, kTrue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new set, since boxes, flags and queued answers would otherwise carry over.
    FakeEngine fresh;
    FakeEngineFactory freshFactory(fresh);
    fakes::FakeFormView freshView;
    ResultsModel m;
    fresh.AnswerInTurn(L"SystemInfo.ProbeResult", {c.gl, c.ddraw, c.d3d});

    ASSERT_EQ(Form_Load(freshView, m, freshFactory, kSite).outcome, Outcome::Loaded);

    EXPECT_EQ(m.bOpenGL, c.bOpenGL);
    EXPECT_EQ(m.bDirectDraw, c.bDirectDraw);
    EXPECT_EQ(m.bDirect3D, c.bDirect3D);
    EXPECT_EQ(freshView.enabled[4], c.bOpenGL != kFalse);
    EXPECT_EQ(freshView.checks[4] == CheckState::Checked, c.bOpenGL != kFalse);
    EXPECT_EQ(freshView.enabled[5], c.bDirect3D != kFalse);
    EXPECT_EQ(freshView.checks[5] == CheckState::Checked, c.bDirect3D != kFalse);
    for (int box : {0, 1, 2, 3, 6, 7}) {
      EXPECT_TRUE(freshView.enabled[box]);
      EXPECT_EQ(freshView.checks[box], CheckState::Checked);
    }
  }
}

TEST_F(FormLoadTest, FailureAfterTheEngineCheckIsFatal) {
  // Each case breaks either a method or the creation of a class. MemoryTest fails with the same
  // REGDB_E_CLASSNOTREG that means a missing engine for SystemInfo, but once SystemInfo exists
  // that code gives Failed. AppSimTest is created last, so its failure is checked by the intro not
  // being shown.
  const struct {
    const char* name;
    const wchar_t* failingCall;  // an engine method, or none
    const CLSID* failingClass;   // a class that cannot be created, or none
    HRESULT hr;
    // The log entry of a step that comes after the failure; it must be missing.
    const wchar_t* notReached;
  } cases[] = {
      {"SystemInfo fails otherwise", nullptr, &CLSID_SystemInfo, E_OUTOFMEMORY,
       L"SystemInfo.ProbeScope(2,\"\")"},
      {"probe fails", L"SystemInfo.ProbeFile", nullptr, E_FAIL, L"Create(CpuTest)"},
      {"probe result fails", L"SystemInfo.ProbeResult", nullptr, E_UNEXPECTED, L"Create(CpuTest)"},
      {"MemoryTest not registered", nullptr, &CLSID_MemoryTest, REGDB_E_CLASSNOTREG,
       L"Create(DiskTest)"},
      {"AppSimTest fails", nullptr, &CLSID_AppSimTest, E_NOINTERFACE, L"view.SetReport("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto caseLog = std::make_shared<CallLog>();
    FakeEngine fresh(caseLog);
    FakeEngineFactory freshFactory(fresh);
    fakes::FakeFormView freshView(caseLog);
    ResultsModel m;
    // All probes succeed unless the case says otherwise, so each run gets as far as its failing
    // step. For ProbeResult the failure set next takes precedence over this answer.
    fresh.Answer(L"SystemInfo.ProbeResult", 1.0);
    if (c.failingCall) fresh.Fail(c.failingCall, c.hr);
    if (c.failingClass) freshFactory.FailCreate(*c.failingClass, c.hr);

    const FormLoadResult result = Form_Load(freshView, m, freshFactory, kSite);

    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.error, c.hr);
    EXPECT_FALSE(result.source.empty());
    EXPECT_FALSE(result.description.empty());
    EXPECT_TRUE(freshView.messages.empty());
    EXPECT_EQ(caseLog->Only({c.notReached}), Log{});
  }
}

TEST_F(FormLoadTest, ResetsDetailCountsAndShowsTheIntro) {
  // Starting from 4 makes a missing reset visible, which counts already at 0 would hide.
  for (DetailList* d :
       {&model.cpu, &model.icpuDetail, &model.vid, &model.gl, &model.dd, &model.dd1, &model.mem}) {
    d->count = 4;
  }
  model.nDiskDetails = 4;
  Probes(1, 1, 1);

  ASSERT_EQ(Load().outcome, Outcome::Loaded);

  for (Integer count : {model.cpu.count, model.icpuDetail.count, model.vid.count, model.gl.count,
                        model.dd.count, model.dd1.count, model.mem.count, model.nDiskDetails}) {
    EXPECT_EQ(count, 0);
  }
  EXPECT_EQ(view.report, IntroText(kSite));
}

TEST(IntroText, ReadsAsWritten) {
  // Adjacent literals are joined with nothing between them, so pieces that break inside a sentence
  // end in a space. The comparison covers the whole text, with its CR LF line ends and the full
  // stop after the site.
  const std::wstring expected =
      L"Korvane\r\nThe Zentrix Test and Tune-up Kit.\r\n\r\n"
      L"To run the tests, simply click on the Go button, and watch the show. The tests will take "
      L"several minutes. The status window at the lower left will tell you what is being "
      L"tested. When the tests are complete, a report will appear in place of this "
      L"message.\r\n\r\n"
      L"You can copy the report or any part of it to the clipboard for use in word-processing "
      L"documents or e-mail. Korvane also saves its results in a file, \"Korvane "
      L"Results.html\", on the Windows desktop, or in c:\\ if the desktop is not found.\r\n\r\n"
      L"You can upload your results to the web by double-clicking on \"Korvane Results.html\", "
      L"which will be created on the windows desktop (or c:\\), and then clicking on its Upload "
      L"button.\r\n\r\n"
      L"If you want to know more about the function of individual controls in this "
      L"application, click on the '?' icon at the upper right, and then click on the control "
      L"of interest.\r\n\r\n"
      L"To find out more about what each test in Korvane is doing and how you can use that "
      L"information to tune up your computer, come to the Korvane web site, "
      L"http://www.example.com/korvane.\r\n";
  EXPECT_EQ(IntroText(kSite), expected);
}

TEST_F(FormLoadTest, AllTestsNeverChecksADisabledArea) {
  Probes(0, 1, 1);
  ASSERT_EQ(Load().outcome, Outcome::Loaded);

  // The field is set directly because Check1_Click expects box 0 to have its new state already and
  // carries it over to the areas.
  view.checks[0] = CheckState::Unchecked;
  Check1_Click(view, 0);
  for (int box = 1; box <= 7; ++box) EXPECT_EQ(view.checks[box], CheckState::Unchecked) << box;

  view.checks[0] = CheckState::Checked;
  Check1_Click(view, 0);
  for (int box = 1; box <= 7; ++box) {
    // Box 4 was disabled by the absent Opengl32.dll, so it stays unchecked when the other areas
    // are checked.
    EXPECT_EQ(view.checks[box], box == 4 ? CheckState::Unchecked : CheckState::Checked) << box;
  }
  EXPECT_FALSE(view.enabled[4]);

  // Any other box changes nothing else.
  log->Clear();
  // With box 0 unchecked, a handler that ignored its index would clear the other boxes, so the
  // absence of SetCheck calls shows that index 3 sets nothing off.
  view.checks[0] = CheckState::Unchecked;
  Check1_Click(view, 3);
  EXPECT_EQ(log->Only({L"view.SetCheck"}), Log{});
}

}  // namespace
}  // namespace korvane
