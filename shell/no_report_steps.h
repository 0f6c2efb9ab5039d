// Used until the on-screen report and the results page exist: an empty
// report, no file and no message.
#pragma once

#include "report_steps.h"

namespace korvane {

class NoReportSteps final : public IReportSteps {
 public:
  std::wstring BuildReportText() override { return std::wstring(); }
  std::wstring OpenResultsFile() override { return std::wstring(); }
  std::wstring SavedFileMessage(const std::wstring&) override { return std::wstring(); }
  void WriteResultsPage(const std::wstring&) override {}
};

}  // namespace korvane
