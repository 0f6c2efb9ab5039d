// The fake main window's state changes and log entries.
#include "fakes/fake_form_view.h"

#include <utility>

namespace korvane::fakes {

// Holds the window's state in public fields that tests read and set directly, while the tested
// code goes through the IFormView methods. Those defined here pass through Touch first, and the
// ones that change something are also logged. After a Yield answers false, calls still take effect
// but are counted in callsAfterClose.
FakeFormView::FakeFormView(std::shared_ptr<CallLog> log) : log_(std::move(log)) {
  checks.fill(CheckState::Checked);
  enabled.fill(true);
}

// Writes the fields directly, so nothing is logged or counted. Areas must lie in 0 to 7, as []
// does not check them.
void FakeFormView::SelectAreas(std::initializer_list<int> areas) {
  for (int box = 1; box <= 7; ++box) checks[box] = CheckState::Unchecked;
  for (int area : areas) checks[area] = CheckState::Checked;
}

void FakeFormView::Touch() const {
  if (closed_) ++callsAfterClose;
}

CheckState FakeFormView::Check(int index) const {
  Touch();
  return checks.at(index);
}

void FakeFormView::SetCheck(int index, CheckState state) {
  Touch();
  log_->Add(L"view.SetCheck(" + std::to_wstring(index) + L"," +
            std::to_wstring(static_cast<int>(state)) + L")");
  // An index outside 0 to 7 throws here, after the log entry was written.
  checks.at(index) = state;
}

bool FakeFormView::CheckEnabled(int index) const {
  Touch();
  return enabled.at(index);
}

void FakeFormView::EnableCheck(int index, bool on) {
  Touch();
  log_->Add(L"view.EnableCheck(" + std::to_wstring(index) + L"," + std::to_wstring(on) + L")");
  enabled.at(index) = on;
}

long FakeFormView::SpinnerValue() const {
  Touch();
  return spinner;
}

void FakeFormView::SetStatus(const std::wstring& text) {
  Touch();
  log_->Add(L"view.SetStatus(" + text + L")");
  status = text;
}

void FakeFormView::SetReport(const std::wstring& text) {
  Touch();
  log_->Add(L"view.SetReport(" + text + L")");
  report = text;
}

void FakeFormView::SetBusy(bool on) {
  Touch();
  log_->Add(L"view.SetBusy(" + std::to_wstring(on) + L")");
  busy = on;
}

void FakeFormView::SetGoEnabled(bool on) {
  Touch();
  log_->Add(L"view.SetGoEnabled(" + std::to_wstring(on) + L")");
  goEnabled = on;
}

int FakeFormView::ShowMessage(const std::wstring& text, const std::wstring& title, unsigned type) {
  Touch();
  log_->Add(L"view.ShowMessage(" + text + L")");
  messages.push_back({text, title, type});
  return messageAnswer;
}

bool FakeFormView::Yield() {
  Touch();
  ++yields;
  // onYield runs before the entry is logged, so whatever it logs comes ahead of "view.Yield".
  const bool alive = onYield ? onYield(yields) : true;
  log_->Add(alive ? L"view.Yield" : L"view.Yield=false");
  // Set after Touch, so the Yield that closes the window is not itself counted.
  if (!alive) closed_ = true;
  return alive;
}

}  // namespace korvane::fakes
