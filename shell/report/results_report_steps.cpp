// Wires the report text and the results page to the window's model and view.
#include "results_report_steps.h"

#include <utility>

#include "report_text.h"

namespace korvane {

ResultsReportSteps::ResultsReportSteps(const ResultsModel& model, const IFormView& view,
                                       Settings settings, std::unique_ptr<IResultsFile> file,
                                       Clock now)
    : model_(model),
      view_(view),
      settings_(std::move(settings)),
      file_(std::move(file)),
      now_(std::move(now)) {}

int ResultsReportSteps::Repeats() const {
  const size_t length = model_.dhrys.size();
  return length >= 2 ? static_cast<int>(length - 2) : 0;
}

std::wstring ResultsReportSteps::BuildReportText() {
  return korvane::BuildReportText(model_, view_, Repeats());
}

SavedPage ResultsReportSteps::SaveResultsPage() {
  return korvane::SaveResultsPage(*file_, model_, view_, AnalysisPageAddress(settings_), now_);
}

std::wstring ResultsReportSteps::SavedFileMessage(const SavedPage& saved) {
  return korvane::SavedFileMessage(saved);
}

}  // namespace korvane
