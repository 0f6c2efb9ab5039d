// The Go button's run driver: runs every selected test area once per
// repetition, averages each run vector, then shows the report and writes the
// results page through the report steps.
#pragma once

#include "module_collectors.h"
#include "report_steps.h"
#include "results_model.h"
#include "view.h"

namespace korvane {

enum class GoOutcome {
  Finished,      // every step ran; the window is idle again
  WindowClosed,  // the window went away during a yield; nothing was touched after it
};

// Never throws: a failing statement is skipped and the run goes on. When a
// yield answers false the driver returns at once without touching the view,
// the model, the collectors or the report steps again.
GoOutcome Go_Click(IFormView& view, ResultsModel& model, IReportSteps& report,
                   IModuleCollectors& modules);

}  // namespace korvane
