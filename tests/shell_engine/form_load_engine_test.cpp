// Form_Load through the platform's component creation against the registered
// engine, then one system and one memory collection on what it created.
#include <gtest/gtest.h>

#include <objbase.h>

#include "run/collectors.h"
#include "platform/engine_factory.h"
#include "fakes/fake_form_view.h"
#include "run/form_load.h"
#include "run/go_click.h"
#include "run/no_report_steps.h"

namespace korvane {
namespace {

class EngineFormLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  }
  void TearDown() override {
    model = ResultsModel();  // the engine objects go before COM does
    CoUninitialize();
  }

  ComEngineFactory factory;
  fakes::FakeFormView view;
  ResultsModel model;
};

TEST_F(EngineFormLoadTest, CreatesEveryObjectAndFindsThePlatformLibraries) {
  const FormLoadResult result = Form_Load(view, model, factory, L"http://korvane.example");
  ASSERT_EQ(result.outcome, FormLoadResult::Outcome::Loaded)
      << std::hex << result.error << " " << testing::PrintToString(result.source);

  EXPECT_TRUE(model.sysInfo && model.cpuTest && model.videoTest && model.memTest &&
              model.diskTest && model.appSimTest);
  // Wine's system folder holds all three libraries.
  EXPECT_EQ(model.bOpenGL, kTrue);
  EXPECT_EQ(model.bDirectDraw, kTrue);
  EXPECT_EQ(model.bDirect3D, kTrue);
  EXPECT_TRUE(view.enabled[4]);
  EXPECT_TRUE(view.enabled[5]);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.report, IntroText(L"http://korvane.example"));
}

TEST_F(EngineFormLoadTest, CollectorsReadTheRealEngine) {
  ASSERT_EQ(Form_Load(view, model, factory, L"").outcome, FormLoadResult::Outcome::Loaded);
  model.MemAccessSpeed.assign(3, 0.0f);
  model.MemReadSpeed.assign(3, 0.0f);
  model.MemWriteSpeed.assign(3, 0.0f);
  model.MemCopySpeed.assign(3, 0.0f);

  DoSystem(model);
  DoMemory(model, 1);

  EXPECT_FALSE(model.OSVER.empty());
  EXPECT_GT(model.MemAccessSpeed[1], 0.0f);
  EXPECT_GT(model.InstalledRAM, 0);
  EXPECT_EQ(model.mem.values.size(),
            static_cast<std::size_t>(model.mem.count > 0 ? model.mem.count : 0));
}

// One Go over the system and CPU areas, with the engine's real 5 s pause.
TEST_F(EngineFormLoadTest, OneGoOverSystemAndCpu) {
  ASSERT_EQ(Form_Load(view, model, factory, L"").outcome, FormLoadResult::Outcome::Loaded);
  view.SelectAreas({1, 2});
  view.spinner = 1;
  NoReportSteps report;
  NoModuleCollectors modules;

  const DWORD start = GetTickCount();
  EXPECT_EQ(Go_Click(view, model, report, modules, RequestFromControls(view)), GoOutcome::Finished);

  EXPECT_GE(GetTickCount() - start, 5000u);
  EXPECT_EQ(view.status, L"Tests complete");
  EXPECT_TRUE(view.goEnabled);
  EXPECT_FALSE(model.OSVER.empty());
  EXPECT_FALSE(model.IDCPU.empty());
  EXPECT_GT(model.NumberOfCpus, 0);
  ASSERT_EQ(model.dhrys.size(), 3u);
  EXPECT_GT(model.dhrys[1], 0.0f);
  EXPECT_EQ(model.dhrys[0], model.dhrys[1]);  // the mean of one run
  EXPECT_EQ(model.dhrys[2], 0.0f);            // no spread for one run
}

}  // namespace
}  // namespace korvane
