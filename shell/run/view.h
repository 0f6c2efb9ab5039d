// The main window as the run driver, the collectors' caller and Form_Load see
// it. The real window implements it; tests drive the logic with a fake.
#pragma once

#include <windows.h>

#include <string>

#include "go_progress.h"
#include "model/area_selection.h"

// winbase.h defines Yield() as an empty macro left over from 16-bit Windows;
// it would swallow the view's Yield.
#undef Yield

namespace korvane {

enum class CheckState { Unchecked = 0, Checked = 1, Grayed = 2 };

// The window's area selection is its boxes: an area is selected while its box
// is checked (unchecked and grayed are not).
class IFormView : public IAreaSelection {
 public:
  // Box index 0 .. 7 of the check box array Check1.
  virtual CheckState Check(int index) const = 0;
  virtual void SetCheck(int index, CheckState state) = 0;
  virtual bool CheckEnabled(int index) const = 0;
  virtual void EnableCheck(int index, bool enabled) = 0;

  // Value of the repeat spinner UpDown1.
  virtual long SpinnerValue() const = 0;

  virtual void SetStatus(const std::wstring& text) = 0;  // Label2
  virtual void SetReport(const std::wstring& text) = 0;  // Text2
  virtual void SetBusy(bool busy) = 0;                   // window and Text2 pointers
  virtual void SetGoEnabled(bool enabled) = 0;

  // The module's one way to show a message box; answers the button pressed.
  virtual int ShowMessage(const std::wstring& text, const std::wstring& title, unsigned type) = 0;

  // Processes all pending window messages. Answers false once the window is
  // being destroyed: the caller must then stop and release what it holds.
  virtual bool Yield() = 0;

  // True once the user has asked the Go in progress to stop (Esc, the system
  // menu's Stop). The run driver asks after every yield and every pause, so
  // the Go ends when the engine or module call in progress has returned.
  virtual bool StopRequested() const { return false; }

  // The Go's progress, shown beside the status text; Done() once at the end.
  virtual void SetProgress(const GoProgress& progress) { (void)progress; }

  bool Selected(Area area) const final { return Check(BoxOf(area)) == CheckState::Checked; }
};

}  // namespace korvane
