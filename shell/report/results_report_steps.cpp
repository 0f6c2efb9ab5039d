// Wires the report text and the results page to the model and the Go's areas.
#include "results_report_steps.h"

#include <utility>

#include "report_text.h"

namespace korvane {

// Holds what the three reporting steps need and forwards each step to the free function of the
// same name, which reads the model as it stands at that call.
ResultsReportSteps::ResultsReportSteps(const ResultsModel& model, const IAreaSelection& areas,
                                       Settings settings, std::unique_ptr<IResultsFile> file,
                                       Clock now)
    : model_(model),
      areas_(areas),
      settings_(std::move(settings)),
      file_(std::move(file)),
      now_(std::move(now)) {}

int ResultsReportSteps::Repeats() const {
  const size_t length = model_.dhrys.size();
  // A vector shorter than 2 gives 0 here, where the unsigned subtraction would otherwise wrap
  // round.
  return length >= 2 ? static_cast<int>(length - 2) : 0;
}

std::wstring ResultsReportSteps::BuildReportText() {
  // The qualifier is needed: inside the class the bare name finds the member.
  return korvane::BuildReportText(model_, areas_, Repeats());
}

SavedPage ResultsReportSteps::SaveResultsPage() {
  return korvane::SaveResultsPage(*file_, model_, areas_, AnalysisPageAddress(settings_), now_);
}

std::wstring ResultsReportSteps::SavedFileMessage(const SavedPage& saved) {
  return korvane::SavedFileMessage(saved);
}

}  // namespace korvane
