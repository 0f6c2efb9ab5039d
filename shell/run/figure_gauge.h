// The busy-machine gauge: while each figure's timed work runs, how many
// processors other programs kept busy (the machine's busy time less this
// process's, over the wall time of that work), kept in the model per figure
// and repeat.
#pragma once

#include <vector>

#include "model/results_model.h"
#include "platform/busy_counters.h"
#include "run/guarded_call.h"

namespace korvane {

// Processors other programs kept busy between two readings: never below 0,
// never above the machine's processors; NaN when no time passed.
double OtherLoad(const BusyTimes& before, const BusyTimes& after, int processors);

// model.otherLoad of the figure for repeat `run` (1 ..) becomes `load`.
void KeepLoad(ResultsModel& model, FigureField field, int run, double load);

// The loads kept for repeats 1 .. runs; a repeat without a reading is NaN.
std::vector<double> LoadsOf(const ResultsModel& model, FigureField field, int runs);

// Runs `work`, one figure's timed call for repeat `run`, and keeps the other
// programs' load over it; with no counters in the model it only runs it.
// Costs two readings of the counters.
template <class Work>
void Gauged(ResultsModel& model, FigureField field, Integer run, Work&& work) {
  IBusyCounters* counters = model.busyCounters;
  BusyTimes before;
  const bool started = counters && counters->Read(before);
  work();
  BusyTimes after;
  if (started && counters->Read(after)) {
    KeepLoad(model, field, run, OtherLoad(before, after, counters->Processors()));
  }
}

}  // namespace korvane

namespace korvane {

// ReadRun of one figure's timed call, gauged: model.*field [run] = method(args...).
template <class C, class M, class... A>
void GaugedRun(ResultsModel& model, const Microsoft::WRL::ComPtr<C>& object, M method,
               FigureField field, Integer run, A&&... args) {
  Gauged(model, field, run, [&] { ReadRun(object, method, model.*field, run, args...); });
}

}  // namespace korvane
