// A fake of the run driver's report steps, logging to the shared call log.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "fakes/call_log.h"
#include "report_steps.h"

namespace korvane::fakes {

// Logs "report.BuildReportText", "report.OpenResultsFile",
// "report.SavedFileMessage(path)", "report.WriteResultsPage(path)".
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
  std::wstring OpenResultsFile() override {
    Enter(L"OpenResultsFile", L"");
    return path;
  }
  std::wstring SavedFileMessage(const std::wstring& p) override {
    Enter(L"SavedFileMessage", L"(" + p + L")");
    return message;
  }
  void WriteResultsPage(const std::wstring& p) override {
    Enter(L"WriteResultsPage", L"(" + p + L")");
  }

 private:
  void Enter(const std::wstring& step, const std::wstring& args) {
    log_->Add(L"report." + step + args);
    if (step == throwingStep) throw std::runtime_error("report step failed");
  }
  std::shared_ptr<CallLog> log_;
};

}  // namespace korvane::fakes
