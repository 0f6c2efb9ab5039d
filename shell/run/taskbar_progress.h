// A Go's progress on the program's taskbar button, through a small seam over
// the shell's taskbar list so tests see the calls.
#pragma once

#include <windows.h>
#include <shobjidl.h>

#include <memory>
#include <string>

#include "go_progress.h"

namespace korvane {

// The calls of the shell's ITaskbarList3 that show progress and its words.
class ITaskbarButton {
 public:
  virtual ~ITaskbarButton() = default;
  virtual HRESULT SetProgressState(HWND window, TBPFLAG state) = 0;
  virtual HRESULT SetProgressValue(HWND window, ULONGLONG done, ULONGLONG total) = 0;
  // null: the window's title again.
  virtual HRESULT SetThumbnailTooltip(HWND window, const wchar_t* text) = 0;
};

// Normal state, the value and the progress text ("Repeat 2 of 3 · OpenGL ·
// about 20 s left") as the button's tool tip while a Go runs; no progress
// and the title again once it has ended. What the button already shows is
// not sent again.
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
  std::wstring tip_;
};

// The shell's taskbar list, or null where the platform offers none.
std::unique_ptr<ITaskbarButton> MakeShellTaskbarButton();

}  // namespace korvane
