// /repeat:auto: repeats until every figure's spread is at most P % of its
// mean and its runs were quiet, or until the most repeats, and says why the
// repeats ended.
#pragma once

#include <string>

#include "model/area_selection.h"
#include "model/results_model.h"
#include "run/go_click.h"

namespace korvane {

struct SteadyVerdict {
  bool steady = false;
  std::wstring why;  // "Steady after 3 repeats: ..." / "Not steady after 9 repeats: ..."
};

// The repeats 1 .. runs of the selected areas' figures, as the report would
// show them after that many repeats.
SteadyVerdict JudgeSteady(const ResultsModel& model, const IAreaSelection& areas, int runs,
                          double percent);

class SteadyRepeats final : public IUntilSteady {
 public:
  // The areas are borrowed: those of the Go's request.
  SteadyRepeats(const IAreaSelection& areas, double percent) : areas_(areas), percent_(percent) {}
  bool Steady(const ResultsModel& model, int finishedRuns) override {
    return JudgeSteady(model, areas_, finishedRuns, percent_).steady;
  }
  double percent() const { return percent_; }

 private:
  const IAreaSelection& areas_;
  double percent_;
};

}  // namespace korvane
