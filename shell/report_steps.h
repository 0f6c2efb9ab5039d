// The reporting steps the run driver calls after the runs: report text,
// results file path, saved-file message and the results page.
#pragma once

#include <string>

namespace korvane {

class IReportSteps {
 public:
  virtual ~IReportSteps() = default;
  virtual std::wstring BuildReportText() = 0;
  // Chooses and opens the results file; answers the path it tried last.
  virtual std::wstring OpenResultsFile() = 0;
  virtual std::wstring SavedFileMessage(const std::wstring& path) = 0;
  // Writes the page to the file OpenResultsFile opened, then closes it.
  virtual void WriteResultsPage(const std::wstring& path) = 0;
};

}  // namespace korvane
