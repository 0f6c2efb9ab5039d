// A fake main window: holds the state of the boxes, spinner, status, report,
// pointer and Go button, logs every change to the shared call log as
// "view.SetStatus(CPU test 1)" and the like, and lets a test decide what each
// Yield does.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "fakes/call_log.h"
#include "run/view.h"

namespace korvane::fakes {

struct ShownMessage {
  std::wstring text;
  std::wstring title;
  unsigned type = 0;
};

class FakeFormView final : public IFormView {
 public:
  explicit FakeFormView(std::shared_ptr<CallLog> log = std::make_shared<CallLog>());

  // What the window shows; all boxes start checked and enabled, spinner 3.
  std::array<CheckState, 8> checks;
  std::array<bool, 8> enabled;
  long spinner = 3;
  std::wstring status;
  std::wstring report;
  bool busy = false;
  bool goEnabled = true;
  std::vector<ShownMessage> messages;
  int messageAnswer = IDOK;
  // What StopRequested answers; a test sets it from onYield or an engine answer.
  bool stopRequested = false;
  // Every progress the driver showed, in order.
  std::vector<GoProgress> progress;

  // Called on each Yield with its number (1, 2, ...); answers what Yield
  // answers. Unset: every Yield answers true.
  std::function<bool(int)> onYield;
  int yields = 0;
  // Calls of any kind (reads too) made after a Yield answered false.
  mutable int callsAfterClose = 0;

  // Checks only boxes 1 .. 7 listed in areas (box 0 untouched).
  void SelectAreas(std::initializer_list<int> areas);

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
  bool StopRequested() const override { return stopRequested; }
  void SetProgress(const GoProgress& p) override { progress.push_back(p); }

  CallLog& log() { return *log_; }

 private:
  void Touch() const;

  std::shared_ptr<CallLog> log_;
  bool closed_ = false;
};

}  // namespace korvane::fakes
