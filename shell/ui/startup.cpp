// Start-up order: a second start of this user hands over to the running
// Korvane and ends; else the splash created (hidden) with its version line;
// the main window created, loaded (engine check and its message box) and
// shown; then the splash's five-second timer starts and the splash shows on
// top. A start that fails ends with exit code 7 and the platform's reason.
#include "startup.h"

#include <commctrl.h>
#include <shellapi.h>

#include "run/collect_3d.h"
#include "console_output.h"
#include "platform/engine_factory.h"
#include "platform/error_text.h"
#include "form1.h"
#include "history_command.h"
#include "report/history.h"
#include "report/history_keeper.h"
#include "report/history_page.h"
#include "platform/lost_records.h"
#include "platform/whole_file.h"
#include "message_box.h"
#include "platform/settings.h"
#include "single_instance.h"
#include "splash.h"
#include "unattended_run.h"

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

// A start that failed before the window could run: the platform's reason,
// on the console for /run (where no box may wait for a person), else in a box.
int StartFailed(const CommandLine& command, HRESULT hr) {
  if (command.mode == CommandLine::Mode::Run) {
    ConsoleOutput console;
    console.Write(L"Korvane could not start: " + ErrorText(hr) + L"\r\n");
  } else {
    ShowMessageBox(nullptr, ErrorText(hr), L"Korvane", MB_OK | MB_ICONSTOP);
  }
  return kExitCouldNotStart;
}

// /history: writes the history page beside the results page and opens it.
int ShowHistory() {
  ConsoleOutput console;
  const HistoryShown shown = WriteAndOpenHistoryPage();
  if (!shown.written) {
    console.Write(L"Korvane could not write " + shown.page + L": " + shown.error + L"\r\n");
    return kExitFileNotWritten;
  }
  console.Write(shown.summary);
  if (!shown.opened) console.Write(L"No program opened the page\r\n");
  return 0;
}

// /? and bad arguments: the usage on the console, else in a box for the
// person who typed them into a shortcut.
int ShowUsage(const CommandLine& command) {
  const bool bad = command.mode == CommandLine::Mode::Bad;
  const std::wstring text = (bad ? command.error + L"\r\n\r\n" : std::wstring()) + UsageText();
  ConsoleOutput console;
  if (!console.Write(text)) {
    ShowMessageBox(nullptr, text, L"Korvane",
                   MB_OK | (bad ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
  }
  return bad ? kExitBadArguments : 0;
}

}  // namespace

int RunKorvane(HINSTANCE instance, const CommandLine& command) {
  if (command.mode == CommandLine::Mode::Usage || command.mode == CommandLine::Mode::Bad) {
    return ShowUsage(command);
  }
  if (command.mode == CommandLine::Mode::History) {
    ComApartment com;
    return ShowHistory();
  }
  // A second start hands over to the running Korvane: no window, no Go, no
  // results page of its own. An unattended run cannot hand over: it says
  // so and ends with its own exit code.
  SingleInstance instanceLock;
  if (!instanceLock.first()) {
    if (command.mode == CommandLine::Mode::Run) {
      ConsoleOutput console;
      console.Write(L"Another Korvane is running: close it, then start /run again.\r\n");
      return kExitOtherRunning;
    }
    ActivateRunningInstance();
    return 0;
  }
  ComApartment com;
  if (FAILED(com.hr())) return StartFailed(command, com.hr());
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
  if (!InitCommonControlsEx(&icc)) {
    return StartFailed(command, HRESULT_FROM_WIN32(GetLastError()));
  }

  const Settings settings = LoadSettings();
  MessageLoop loop;
  HtmlHelpViewer help(settings.helpFile);
  ComEngineFactory factory;
  ModuleCollectors modules(factory);
  const std::unique_ptr<ITaskbarButton> taskbar = MakeShellTaskbarButton();
  HistoryKeeper history(HistoryFilePath(), HistoryPagePath());

  if (command.mode == CommandLine::Mode::Run) {
    ConsoleOutput console;
    UnattendedRun run(command, console, &history, settings.resultsServer);
    Form1 form(Form1Deps{factory, modules, help, loop, settings, taskbar.get(), &run});
    modules.StopWhen([&form] { return form.closed() || form.StopRequested(); });
    if (!form.Create(instance)) {
      // Under Wine this is the desktop process that gave the program no
      // display (none reachable, or not up in time): "Invalid window handle."
      const DWORD error = GetLastError();
      run.Failed(L"its window could not be made: " + ErrorText(HRESULT_FROM_WIN32(error)));
      return run.exitCode();
    }
    const FormLoadResult load = form.Load();
    if (load.outcome == FormLoadResult::Outcome::Failed) {
      form.ShowFatalError(load);
      run.Failed(load.description);
      return run.exitCode();
    }
    run.Start(form);
    loop.Run();
    return run.exitCode();
  }

  Splash splash(loop, help, settings.webSite);
  Form1 form(Form1Deps{factory, modules, help, loop, settings, taskbar.get(), &history});
  // Closing the window, or a stop asked for, ends a Go inside the Direct3D
  // area too, between its device scores.
  modules.StopWhen([&form] { return form.closed() || form.StopRequested(); });
  if (!splash.Create(instance) || !form.Create(instance)) {
    return StartFailed(command, HRESULT_FROM_WIN32(GetLastError()));
  }
  const FormLoadResult load = form.Load();
  if (load.outcome == FormLoadResult::Outcome::Failed) {
    form.ShowFatalError(load);
    return kExitCouldNotStart;
  }
  form.Show();
  splash.StartTimer();
  splash.Show();
  return loop.Run();
}

}  // namespace korvane::ui
