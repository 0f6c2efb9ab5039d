// Start-up order: a second start of this user hands over to the running
// Korvane and ends; else the splash created (hidden) with its version line;
// the main window created, loaded (engine check and its message box) and
// shown; then the splash's five-second timer starts and the splash shows on
// top.
#include "startup.h"

#include <commctrl.h>

#include "collect_3d.h"
#include "engine_factory.h"
#include "error_text.h"
#include "form1.h"
#include "message_box.h"
#include "settings.h"
#include "single_instance.h"
#include "splash.h"

namespace korvane::ui {
namespace {

// One apartment for the program's life; the engine objects live in it.
class ComApartment {
 public:
  ComApartment() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  HRESULT hr() const { return hr_; }

 private:
  HRESULT hr_;
};

int StartFailed(HRESULT hr) {
  ShowMessageBox(nullptr, ErrorText(hr), L"Korvane", MB_OK | MB_ICONSTOP);
  return 1;
}

}  // namespace

int RunKorvane(HINSTANCE instance) {
  // A second start hands over to the running Korvane: no window, no Go, no
  // results page of its own.
  SingleInstance instanceLock;
  if (!instanceLock.first()) {
    ActivateRunningInstance();
    return 0;
  }
  ComApartment com;
  if (FAILED(com.hr())) return StartFailed(com.hr());
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
  if (!InitCommonControlsEx(&icc)) return StartFailed(HRESULT_FROM_WIN32(GetLastError()));

  const Settings settings = LoadSettings();
  MessageLoop loop;
  HtmlHelpViewer help(settings.helpFile);
  ComEngineFactory factory;
  ModuleCollectors modules(factory);

  Splash splash(loop, help, settings.webSite);
  Form1 form(Form1Deps{factory, modules, help, loop, settings});
  // Closing the window stops a Go inside the Direct3D area too.
  modules.StopWhen([&form] { return form.closed(); });
  if (!splash.Create(instance) || !form.Create(instance)) {
    return StartFailed(HRESULT_FROM_WIN32(GetLastError()));
  }
  const FormLoadResult load = form.Load();
  if (load.outcome == FormLoadResult::Outcome::Failed) {
    form.ShowFatalError(load);
    return 1;
  }
  form.Show();
  splash.StartTimer();
  splash.Show();
  return loop.Run();
}

}  // namespace korvane::ui
