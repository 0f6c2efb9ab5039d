// /repeat:auto: repeats until every figure's spread is at most P % of its
// mean and its runs were quiet, or until the most repeats, and says why the
// repeats ended.
#pragma once

#include <string>

#include "model/results_model.h"
#include "run/go_click.h"
#include "run/view.h"

namespace korvane {

struct SteadyVerdict {
  bool steady = false;
  std::wstring why;  // "Steady after 3 repeats: ..." / "Not steady after 9 repeats: ..."
};

// The repeats 1 .. runs of the selected areas' figures, as the report would
// show them after that many repeats.
SteadyVerdict JudgeSteady(const ResultsModel& model, const IFormView& view, int runs,
                          double percent);

class SteadyRepeats final : public IUntilSteady {
 public:
  SteadyRepeats(const IFormView& view, double percent) : view_(view), percent_(percent) {}
  bool Steady(const ResultsModel& model, int finishedRuns) override {
    return JudgeSteady(model, view_, finishedRuns, percent_).steady;
  }
  double percent() const { return percent_; }

 private:
  const IFormView& view_;
  double percent_;
};

}  // namespace korvane
