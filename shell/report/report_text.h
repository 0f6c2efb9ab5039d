// The on-screen report: a Summary of headline figures with their spread, then
// the Details of each selected area, every line ended by CR LF.
#pragma once

#include "model/results_model.h"
#include "run/view.h"

namespace korvane {

// Builds the report from the averaged model, the boxes of Check1 as they
// stand now and the disk object's scan and optimisation dates. `repeats` is
// the repeat count R of the Go: the spread of a run vector is element [R+1].
Text BuildReportText(const ResultsModel& model, const IFormView& view, int repeats);

}  // namespace korvane
