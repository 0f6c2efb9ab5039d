// Used until the on-screen report and the results page exist: an empty
// report, no file and no message.
#pragma once

#include "report_steps.h"

namespace korvane {

class NoReportSteps final : public IReportSteps {
 public:
  std::wstring BuildReportText() override { return std::wstring(); }
  SavedPage SaveResultsPage() override { return SavedPage(); }
  std::wstring SavedFileMessage(const SavedPage&) override { return std::wstring(); }
};

}  // namespace korvane
