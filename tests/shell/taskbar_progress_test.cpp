// The taskbar button's progress during a Go, seen through the button seam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_engine.h"
#include "fakes/fake_form_view.h"
#include "fakes/fake_module_collectors.h"
#include "fakes/fake_report_steps.h"
#include "run/go_click.h"
#include "run/taskbar_progress.h"

namespace korvane {
namespace {

class FakeTaskbarButton final : public ITaskbarButton {
 public:
  HRESULT SetProgressState(HWND window, TBPFLAG state) override {
    calls.push_back(L"state " + std::to_wstring(state));
    windows.push_back(window);
    return failStates-- > 0 ? E_FAIL : S_OK;
  }
  HRESULT SetProgressValue(HWND window, ULONGLONG done, ULONGLONG total) override {
    calls.push_back(std::to_wstring(done) + L"/" + std::to_wstring(total));
    windows.push_back(window);
    return S_OK;
  }
  HRESULT SetThumbnailTooltip(HWND window, const wchar_t* text) override {
    tips.push_back(text ? text : L"(title)");
    windows.push_back(window);
    return S_OK;
  }
  std::vector<std::wstring> calls;
  std::vector<std::wstring> tips;
  std::vector<HWND> windows;
  int failStates = 0;
};

const HWND kWindow = reinterpret_cast<HWND>(0x1234);

// A whole Go of areas 2 and 6, its progress handed to the taskbar as the
// window hands it: normal state, rising values, the end, then no progress.
TEST(TaskbarProgressTest, FollowsAGoAndClearsAtItsEnd) {
  auto log = std::make_shared<fakes::CallLog>();
  fakes::FakeEngine engine(log);
  fakes::FakeFormView view(log);
  fakes::FakeReportSteps report(log);
  fakes::FakeModuleCollectors modules(log);
  ResultsModel model;
  engine.Install(model);
  view.SelectAreas({2, 6});
  view.spinner = 1;
  GoRecord record;
  record.expected.area[2] = 10;
  record.expected.area[6] = 20;
  record.expected.pause = 5;
  Go_Click(view, model, report, modules, RequestFromControls(view), &record);

  FakeTaskbarButton button;
  TaskbarProgress taskbar(&button, kWindow);
  for (const GoProgress& p : view.progress) taskbar.Show(p);

  EXPECT_EQ(button.calls,
            (std::vector<std::wstring>{L"state 2", L"0/1000", L"125/1000", L"375/1000", L"500/1000",
                                       L"990/1000", L"1000/1000", L"state 0"}));
  // The tool tip names the repeat and the area under way with the time
  // left, and gives the title back at the end.
  const std::wstring cpu = L"Repeat 1 of 1 \u00B7 CPU \u00B7 about ";
  const std::wstring memory = L"Repeat 1 of 1 \u00B7 Memory \u00B7 about ";
  EXPECT_EQ(button.tips, (std::vector<std::wstring>{
                             L"About 40 s left", cpu + L"40 s left", cpu + L"35 s left",
                             cpu + L"25 s left", memory + L"25 s left", memory + L"20 s left",
                             memory + L"0 s left", L"About 0 s left", L"(title)"}));
  for (HWND w : button.windows) EXPECT_EQ(w, kWindow);
}

// Before the taskbar button exists the state call fails: the next value
// tries again, and an end with nothing shown sends nothing.
TEST(TaskbarProgressTest, RetriesUntilTheButtonTakesTheState) {
  FakeTaskbarButton button;
  button.failStates = 1;
  TaskbarProgress taskbar(&button, kWindow);
  taskbar.Show(GoProgress{true, 0.25, 30});
  taskbar.Show(GoProgress{true, 0.5, 20});
  taskbar.Show(GoProgress{true, 0.5, 19});
  taskbar.Show(GoProgress{});
  taskbar.Show(GoProgress{});

  EXPECT_EQ(button.calls,
            (std::vector<std::wstring>{L"state 2", L"state 2", L"500/1000", L"state 0"}));

  TaskbarProgress none(nullptr, kWindow);
  none.Show(GoProgress{true, 0.5, 1});  // no taskbar: nothing to call, no crash
}

}  // namespace
}  // namespace korvane
