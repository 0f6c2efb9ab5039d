// The real program's reporting steps: the on-screen report, the results page
// and the saved-file message, on the window's model and the Go's areas.
#pragma once

#include <memory>

#include "model/area_selection.h"
#include "model/results_model.h"
#include "platform/results_file.h"
#include "platform/settings.h"
#include "results_page.h"
#include "run/report_steps.h"

namespace korvane {

class ResultsReportSteps final : public IReportSteps {
 public:
  // The model and the areas the reports include are borrowed and must
  // outlive this object. The file defaults to a real Win32 file, the clock
  // to the local time.
  ResultsReportSteps(const ResultsModel& model, const IAreaSelection& areas, Settings settings,
                     std::unique_ptr<IResultsFile> file = std::make_unique<Win32ResultsFile>(),
                     Clock now = LocalNow);

  std::wstring BuildReportText() override;
  SavedPage SaveResultsPage() override;
  std::wstring SavedFileMessage(const SavedPage& saved) override;

  // R of the last Go: every run vector holds 0 .. R+1, so R is its length less 2.
  int Repeats() const;

 private:
  const ResultsModel& model_;
  const IAreaSelection& areas_;
  Settings settings_;
  std::unique_ptr<IResultsFile> file_;
  Clock now_;
};

}  // namespace korvane
