// Whether a figure was measured on a quiet machine: the other programs' load
// it can bear depends on how the figure is measured.
#pragma once

#include <string>
#include <vector>

#include "model/areas.h"
#include "model/results_model.h"

namespace korvane {

// The kind the areas table gives the figure; Display for a field it has not.
FigureKind KindOf(FigureField field);

// The other load (processors) below which a figure of that kind counts as
// quiet, on a machine of that many processors.
double QuietBelow(FigureKind kind, int processors);

struct FigureVerdict {
  double otherLoad = 0;   // mean over the measured repeats; NaN when none was measured
  double highest = 0;     // the busiest repeat
  bool measured = false;  // at least one repeat had a reading
  bool quiet = false;     // measured, and every measured repeat stayed below the bar
};

// `loads` per repeat, NaN where a repeat has no reading.
FigureVerdict Judge(FigureKind kind, const std::vector<double>& loads, int processors);

// "CPU test measured while other programs kept 3.1 of 15 processors busy:
// figures may read low" (the area's status prefix, one decimal).
std::wstring BusyNotice(Area area, double otherLoad, int processors);

// One decimal with a point, whatever the regional settings: 3.1.
std::string LoadText(double load);

}  // namespace korvane
