// The reporting steps the run driver calls after the runs: report text, the
// results page and the message saying where it was saved.
#pragma once

#include <string>
#include <vector>

namespace korvane {

struct SavedPage {
  bool saved = false;
  std::wstring path;                  // where the page is, when saved
  std::vector<std::wstring> tried;    // the places tried, in order
  std::vector<unsigned long> errors;  // for each place tried, the platform's code of its failure
};

class IReportSteps {
 public:
  virtual ~IReportSteps() = default;
  virtual std::wstring BuildReportText() = 0;
  // Writes the results page to the first place that takes it whole; answers
  // where it went, or that it went nowhere and the places tried.
  virtual SavedPage SaveResultsPage() = 0;
  // The message above the report: where the page was saved, or that it was not.
  virtual std::wstring SavedFileMessage(const SavedPage& saved) = 0;
};

}  // namespace korvane
