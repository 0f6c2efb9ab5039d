// What happens around a Go beyond the window: the expected step times it
// starts from, and what follows once it has ended (history, result files).
#pragma once

#include "go_click.h"
#include "model/results_model.h"
#include "run_request.h"

namespace korvane {

class IGoObserver {
 public:
  virtual ~IGoObserver() = default;
  // The step times the next Go expects: this machine's last Go, or defaults.
  virtual StepTimes ExpectedStepTimes() = 0;
  // The rule that may end the next Go before its last repeat; none by default.
  virtual IUntilSteady* UntilSteady() { return nullptr; }
  // A Go ended other than by the window closing; the model is as reported,
  // and the request is the one the Go ran.
  virtual void GoEnded(GoOutcome outcome, const GoRecord& record, const ResultsModel& model,
                       const RunRequest& request) = 0;
};

}  // namespace korvane
