// The main window Form1: the area check boxes, repeat spinner, Go button,
// status line and report box, as a real Win32 window. It is the view of the
// run driver and of Form_Load, and owns the results model and engine objects.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine_factory.h"
#include "form1_controls.h"
#include "run/form_load.h"
#include "run/go_observer.h"
#include "help_viewer.h"
#include "message_loop.h"
#include "run/module_collectors.h"
#include "run/run_request.h"
#include "model/results_model.h"
#include "platform/settings.h"
#include "run/taskbar_progress.h"
#include "unique_handle.h"
#include "run/view.h"

#include "routed_window_proc.h"

namespace korvane::ui {

struct Form1Deps {
  IEngineFactory& factory;
  IModuleCollectors& modules;
  IHelpViewer& help;
  MessageLoop& loop;
  Settings settings;
  ITaskbarButton* taskbar = nullptr;  // none: no taskbar progress
  IGoObserver* observer = nullptr;    // none: default step times, nothing after a Go
};

class Form1 final : public IFormView, private IMessageFilter {
 public:
  explicit Form1(Form1Deps deps);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // Makes the window and its controls, hidden. False when that fails.
  bool Create(HINSTANCE instance);
  // Form_Load: engine objects, library probes, intro text.
  FormLoadResult Load();
  // Shows the window and gives Check1(0) the focus.
  void Show();
  // The fatal start-up message: error number and description.
  void ShowFatalError(const FormLoadResult& failure);

  HWND hwnd() const { return hwnd_; }
  HWND control(int id) const;
  const ResultsModel& model() const { return model_; }
  bool running() const { return running_; }
  // The window has been closed (it may still be inside a Go's call).
  bool closed() const { return destroyed_; }

  // IFormView.
  CheckState Check(int index) const override;
  void SetCheck(int index, CheckState state) override;
  bool CheckEnabled(int index) const override;
  void EnableCheck(int index, bool enabled) override;
  long SpinnerValue() const override;
  void SetStatus(const std::wstring& text) override;
  void SetReport(const std::wstring& text) override;
  void SetBusy(bool busy) override;
  void SetGoEnabled(bool enabled) override;
  int ShowMessage(const std::wstring& text, const std::wstring& title, unsigned type) override;
  bool Yield() override;
  bool StopRequested() const override { return stopRequested_; }
  void SetProgress(const GoProgress& progress) override;

  // The repeat spinner's value, as the user would set it.
  void SetSpinnerValue(long value);
  // Adds text at the end of the report box.
  void AppendReport(const std::wstring& text);
  // Presses Go as a click does, once the message loop runs, with this
  // request in place of the controls' (its areas must outlive the Go).
  void PostGo(const RunRequest& request);
  // Esc or the system menu's Stop during a Go: asks, and on yes the Go
  // stops once the call in progress has returned.
  void AskStop();
  // The system menu's History…: writes the history page afresh and opens it.
  void ShowHistoryPage();

 private:
  template <class Window>
  friend LRESULT CALLBACK RoutedWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  bool PreTranslate(MSG& msg) override;

  bool CreateControls();
  void CreateToolTips();
  bool CreateProgressBar();
  void EnableStopCommand(bool enabled);
  void OnCommand(int id, int code);
  void OnGo();
  void OnHelp(const HELPINFO& info);
  void OnDestroy();
  void RefreshCursor();
  HWND CheckBox(int index) const;
  // The first control Tab reaches: the first enabled area box.
  HWND FirstFocus() const;
  // Tab and Shift+Tab between every tab stop, the report box included.
  void MoveFocus(bool backwards);
  // Back to Go after a Go, unless the user moved the focus meanwhile.
  void FocusGoAfterRun();

  Form1Deps deps_;
  ResultsModel model_;
  std::optional<RunRequest> postedRequest_;
  HINSTANCE instance_ = nullptr;
  HWND hwnd_ = nullptr;
  HWND toolTip_ = nullptr;
  std::array<HWND, kForm1Controls.size()> controls_{};
  std::array<UniqueFont, kForm1Controls.size()> fonts_;
  HWND lastFocus_ = nullptr;
  bool busy_ = false;
  bool running_ = false;
  bool goRequested_ = false;  // Go clicked again in a run's last yield
  bool destroyed_ = false;
  std::array<CheckState, kCheck1Count> closedChecks_{};  // the boxes as the window closed
  bool contextHelpMode_ = false;
  bool stopRequested_ = false;
  bool askingStop_ = false;
  HWND progress_ = nullptr;
  std::unique_ptr<TaskbarProgress> taskbarProgress_;
  std::wstring progressTip_;
};

}  // namespace korvane::ui
