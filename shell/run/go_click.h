// The Go button's run driver: runs every selected test area once per
// repetition, averages each run vector, then shows the report and writes the
// results page through the report steps.
#pragma once

#include "go_progress.h"
#include "module_collectors.h"
#include "report_steps.h"
#include "run_request.h"
#include "model/results_model.h"
#include "view.h"

namespace korvane {

enum class GoOutcome {
  Finished,      // every step ran; the window is idle again
  WindowClosed,  // the window went away during a yield; nothing was touched after it
  Stopped,       // stopped on request: reports from the finished repeats, or none
};

// The clock a Go measures its steps with; seconds from any fixed start.
class IGoClock {
 public:
  virtual ~IGoClock() = default;
  virtual double Seconds() = 0;
};

// Repeats until the figures are steady: asked after each whole repeat from
// the second on, whether the repeats so far are enough.
class IUntilSteady {
 public:
  virtual ~IUntilSteady() = default;
  // The model holds `finishedRuns` whole repeats in [1 .. finishedRuns] of
  // its run vectors (not averaged yet).
  virtual bool Steady(const ResultsModel& model, int finishedRuns) = 0;
};

// What a Go is expected to take and, afterwards, what it took and did.
struct GoRecord {
  StepTimes expected = DefaultStepTimes();
  IGoClock* clock = nullptr;  // borrowed; none: nothing is measured
  // Borrowed; none: every repeat of the spinner runs. Otherwise the spinner's
  // count is the most, and the Go ends early, reported as a Go of that many
  // repeats, once the rule says the repeats so far are steady.
  IUntilSteady* untilSteady = nullptr;
  bool endedSteady = false;  // out: the rule ended the Go before the spinner's count
  StepTimes measured;        // out: expected, with each area that ran as measured
  int finishedRuns = 0;      // out: repeats that ran whole (the reports' R)
  bool reported = false;     // out: the report and the results page were made
  SavedPage saved;           // out: where the results page went
  std::wstring reportText;   // out: the on-screen report, without the saved-file message
};

// "Tests stopped after 1 of 3 repeats": the status after a stop that kept repeats.
std::wstring StoppedAfterText(int finishedRuns, int runs);

// Runs what the request asks, asking its areas at every visit and taking its
// repeat count once; the view shows the Go. Never throws: a failing statement
// is skipped and the run goes on. When a yield answers false the driver
// returns at once without touching the view, the model, the collectors or
// the report steps again. When the view asks for
// a stop, the repeats that finished are reported as a Go of that many repeats
// would report them; with none finished nothing is reported, the model is put
// back as it was before the Go and the status reads "Tests stopped"; with
// some finished the status reads StoppedAfterText instead of "Tests complete".
GoOutcome Go_Click(IFormView& view, ResultsModel& model, IReportSteps& report,
                   IModuleCollectors& modules, const RunRequest& request,
                   GoRecord* record = nullptr);

}  // namespace korvane
