// Keeps the history of Gos: each Go that reported is appended as a record,
// and the next Go expects the step times the last one measured.
#pragma once

#include <string>

#include "run/go_observer.h"

namespace korvane {

class HistoryKeeper final : public IGoObserver {
 public:
  // path: the history file; empty keeps no history.
  explicit HistoryKeeper(std::wstring path) : path_(std::move(path)) {}

  StepTimes ExpectedStepTimes() override;
  void GoEnded(GoOutcome outcome, const GoRecord& record, const ResultsModel& model,
               const IFormView& view) override;

 private:
  std::wstring path_;
};

// "2026-12-18T23:59:00" of the local time now.
std::wstring LocalTimeStamp();

}  // namespace korvane
