// Keeps the history of Gos: each Go that reported is appended as a record,
// the history page is written again after it, and the next Go expects the
// step times the last one measured.
#pragma once

#include <string>
#include <vector>

#include "run/go_observer.h"

namespace korvane {

class HistoryKeeper final : public IGoObserver {
 public:
  // path: the history file; empty keeps no history. page: where the
  // history page goes after each Go; empty writes none.
  explicit HistoryKeeper(std::wstring path, std::wstring page = std::wstring())
      : path_(std::move(path)), page_(std::move(page)) {}

  StepTimes ExpectedStepTimes() override;
  void GoEnded(GoOutcome outcome, const GoRecord& record, const ResultsModel& model,
               const RunRequest& request) override;

  // What could not be kept of the last Go, one sentence each, with the
  // platform's reason: its record, the history page. Empty when all was.
  const std::vector<std::wstring>& problems() const { return problems_; }

 private:
  std::wstring path_;
  std::wstring page_;
  std::vector<std::wstring> problems_;
};

// "2026-12-18T23:59:00" of the local time now.
std::wstring LocalTimeStamp();

}  // namespace korvane
