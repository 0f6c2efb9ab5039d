// A Go's progress on the program's taskbar button, through a small seam over
// the shell's taskbar list so tests see the calls.
#pragma once

#include <windows.h>
#include <shobjidl.h>

#include <memory>

#include "go_progress.h"

namespace korvane {

// The two calls of the shell's ITaskbarList3 that show progress.
class ITaskbarButton {
 public:
  virtual ~ITaskbarButton() = default;
  virtual HRESULT SetProgressState(HWND window, TBPFLAG state) = 0;
  virtual HRESULT SetProgressValue(HWND window, ULONGLONG done, ULONGLONG total) = 0;
};

// Normal state and the value while a Go runs, no progress once it has ended.
// A value the button already shows is not sent again.
class TaskbarProgress {
 public:
  static constexpr ULONGLONG kScale = 1000;

  // button may be null (no taskbar): then nothing is shown. Both borrowed.
  TaskbarProgress(ITaskbarButton* button, HWND window) : button_(button), window_(window) {}
  void Show(const GoProgress& progress);

 private:
  ITaskbarButton* button_;
  HWND window_;
  bool shown_ = false;
  ULONGLONG last_ = 0;
};

// The shell's taskbar list, or null where the platform offers none.
std::unique_ptr<ITaskbarButton> MakeShellTaskbarButton();

}  // namespace korvane
