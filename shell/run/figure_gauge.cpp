// The gauge's readings per figure and repeat.
#include "run/figure_gauge.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane {

double OtherLoad(const BusyTimes& before, const BusyTimes& after, int processors) {
  const double wall = after.wall - before.wall;
  if (!(wall > 0)) return std::numeric_limits<double>::quiet_NaN();
  const double others =
      (after.systemBusy - before.systemBusy) - (after.processBusy - before.processBusy);
  // The counters tick at different moments (the system's in clock ticks), so
  // over a short stretch the difference can come out a little below 0 or above
  // the machine.
  return std::clamp(others / wall, 0.0, static_cast<double>(std::max(1, processors)));
}

void KeepLoad(ResultsModel& model, FigureField field, int run, double load) {
  if (run < 1) return;
  auto it = std::find_if(model.otherLoad.begin(), model.otherLoad.end(),
                         [field](const FigureLoad& f) { return f.field == field; });
  if (it == model.otherLoad.end()) {
    it = model.otherLoad.insert(model.otherLoad.end(), FigureLoad{field, {}});
  }
  const auto at = static_cast<size_t>(run);
  if (it->loads.size() <= at) it->loads.resize(at + 1, std::numeric_limits<double>::quiet_NaN());
  it->loads[at] = load;
}

std::vector<double> LoadsOf(const ResultsModel& model, FigureField field, int runs) {
  std::vector<double> out(static_cast<size_t>(std::max(0, runs)),
                          std::numeric_limits<double>::quiet_NaN());
  for (const FigureLoad& f : model.otherLoad) {
    if (f.field != field) continue;
    for (size_t r = 1; r < f.loads.size() && r <= out.size(); ++r) out[r - 1] = f.loads[r];
  }
  return out;
}

}  // namespace korvane
