// What a Go runs, as its caller asks: from the window's controls for a press
// of Go, from the command line for /run.
#pragma once

#include "model/area_selection.h"
#include "view.h"

namespace korvane {

struct RunRequest {
  // Borrowed for the Go; asked at every visit and by the reports. None
  // selects no area.
  const IAreaSelection* areas = nullptr;
  // The repeat count R as the spinner holds it; the driver narrows it to 16
  // bits, and a count that does not fit runs nothing.
  long repeats = 3;

  bool Selected(Area area) const { return areas && areas->Selected(area); }
};

// A press of Go: the boxes as they stand at each visit, the spinner's value now.
inline RunRequest RequestFromControls(const IFormView& view) {
  return RunRequest{&view, view.SpinnerValue()};
}

}  // namespace korvane
