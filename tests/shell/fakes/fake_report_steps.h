// A fake of the run driver's report steps, logging to the shared call log.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "fakes/call_log.h"
#include "run/report_steps.h"

namespace korvane::fakes {

// Logs "report.BuildReportText", "report.SaveResultsPage",
// "report.SavedFileMessage(path saved in)".
class FakeReportSteps final : public IReportSteps {
 public:
  explicit FakeReportSteps(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

  std::wstring reportText = L"\r\nSummary";
  std::wstring path = L"C:\\Korvane Results.html";
  std::wstring message = L"Saved.";
  // The step of this name ("BuildReportText", ...) throws instead.
  std::wstring throwingStep;

  std::wstring BuildReportText() override {
    Enter(L"BuildReportText", L"");
    return reportText;
  }
  SavedPage SaveResultsPage() override {
    Enter(L"SaveResultsPage", L"");
    SavedPage saved;
    saved.saved = true;
    saved.path = path;
    saved.tried = {path};
    return saved;
  }
  std::wstring SavedFileMessage(const SavedPage& saved) override {
    Enter(L"SavedFileMessage", L"(" + saved.path + L")");
    return message;
  }

 private:
  void Enter(const std::wstring& step, const std::wstring& args) {
    log_->Add(L"report." + step + args);
    if (step == throwingStep) throw std::runtime_error("report step failed");
  }
  std::shared_ptr<CallLog> log_;
};

}  // namespace korvane::fakes
