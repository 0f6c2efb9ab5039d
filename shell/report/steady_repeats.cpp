// Whether the repeats so far are steady: each figure judged as the report
// would show it after that many repeats.
#include "report/steady_repeats.h"

#include <cstdio>

#include "model/areas.h"
#include "model/run_statistics.h"
#include "report/run_results.h"
#include "run/figure_verdict.h"

namespace korvane {
namespace {

// Judges a run as if it had ended after the given number of repeats. It cuts a copy of the model
// to that length, averages it again and lets CollectRunResults read it, so the caller's figures
// stay untouched.
std::wstring Percent(double value) {
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"%.1f %%", value);
  return buffer;
}

std::wstring Repeats(int runs) {
  return std::to_wstring(runs) + (runs == 1 ? L" repeat" : L" repeats");
}

}  // namespace

SteadyVerdict JudgeSteady(const ResultsModel& model, const IAreaSelection& areas, int runs,
                          double percent) {
  SteadyVerdict verdict;
  if (runs < 2) {
    verdict.why = L"Not steady after " + Repeats(runs) + L": one repeat has no spread";
    return verdict;
  }
  // The figures as a Go of `runs` repeats would report them.
  ResultsModel after = model;
  // With 3 repeats each vector becomes 5 long. Index 4 may still hold the value of repeat 4, but
  // CollectRunResults reads the spread there, so it is cleared before vecavg.
  const auto size = static_cast<size_t>(runs) + 2;
  for (const AreaRow& area : Areas()) {
    for (const Figure& figure : area.figures) {
      RunVector& v = after.*figure.field;
      v.resize(size, 0.0f);
      v[size - 1] = 0;
      vecavg(v, static_cast<Integer>(runs));
    }
  }
  const RunResults results = CollectRunResults(after, RunRequest{&areas, runs});
  std::wstring problem;
  for (const FigureRow& f : results.figures) {
    // A mean of 200 with a spread of 5 gives 2.5 %. A mean of 0 counts as no spread, which avoids
    // the division.
    const double spread = f.mean > 0 ? 100.0 * f.spread / f.mean : 0;
    if (spread > percent) {
      problem = std::wstring(f.name) + L" spread " + Percent(spread) + L" (at most " +
                Percent(percent) + L")";
      break;
    }
  }
  std::wstring busy;
  // Checked even when a spread was too wide, so the text can give both reasons.
  if (!results.Quiet(&busy)) problem += (problem.empty() ? L"" : L"; ") + busy;
  verdict.steady = problem.empty();
  verdict.why = verdict.steady ? L"Steady after " + Repeats(runs) +
                                     L": every figure's spread at "
                                     L"most " +
                                     Percent(percent) + L" and its runs quiet"
                               : L"Not steady after " + Repeats(runs) + L": " + problem;
  return verdict;
}

}  // namespace korvane
