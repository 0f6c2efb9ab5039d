// The on-screen report: a Summary of headline figures with their spread, then
// the Details of each selected area, every line ended by CR LF.
#pragma once

#include "model/area_selection.h"
#include "model/results_model.h"

namespace korvane {

// Builds the report from the averaged model, the areas selected now (the
// boxes of Check1 for a Go of the window) and the disk object's scan and
// optimisation dates. `repeats` is
// the repeat count R of the Go: the spread of a run vector is element [R+1].
Text BuildReportText(const ResultsModel& model, const IAreaSelection& areas, int repeats);

}  // namespace korvane
