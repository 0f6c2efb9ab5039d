// Times a short workload by repeating it inside intervals long enough for the
// performance counter (a reading costs ~90 ns under Wine, and one run of a
// workload can be well under a millisecond), and answers the time of one run.
// Free of platform calls: the clock and the move between processors are
// given, so the host's own build of the same timing can run beside the
// engine's (tools/engine-spread).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "measure/quartile.h"

namespace kv98::measure {

struct IntervalPlan {
  double budgetSeconds = 0.7;         // calibration and intervals together
  double minIntervalSeconds = 0.020;  // each timed interval lasts at least this
  int minIntervals = 3;               // timed even when the budget is spent
  // Untimed runs on a processor the thread has just moved to: at least one,
  // and at least this long. One run of the SIMD blend is 0.1 to 0.3 ms, too
  // short to fill a new processor's caches and bring it up to speed.
  double warmAfterMoveSeconds = 0.005;
};

// Seconds of one run of `work`: one run untimed (caches, page faults), then the
// repetition count grows from 1 until an interval of that many runs lasts
// minIntervalSeconds; from there intervals of that count are timed until the
// budget is spent (at least minIntervals) and the lower quartile of their
// per-run times is answered. 0 when the clock never reaches the interval.
// `clock` answers seconds; `move` is called before each timed interval after
// the first and answers whether the thread changed processor, in which case
// runs go untimed there for plan.warmAfterMoveSeconds (at least one) first.
template <class Work, class Clock, class Move>
double RunSeconds(Work&& work, const IntervalPlan& plan, Clock&& clock, Move&& move) {
  work();
  const double begin = clock();
  uint64_t reps = 1;
  std::vector<double> perRun;
  for (;;) {
    const double start = clock();
    for (uint64_t i = 0; i < reps; ++i) work();
    const double t = clock() - start;
    if (t >= plan.minIntervalSeconds) {
      perRun.push_back(t / static_cast<double>(reps));
      break;
    }
    if (reps > (uint64_t{1} << 24)) return 0;
    // Aim a little past the interval; at most 16 times more, so one interval
    // cut short by the clock's step does not overshoot the budget.
    const double factor = t > 0 ? 1.25 * plan.minIntervalSeconds / t : 16;
    reps = std::max(reps + 1,
                    static_cast<uint64_t>(static_cast<double>(reps) * std::min(16.0, factor)));
  }
  while (static_cast<int>(perRun.size()) < plan.minIntervals ||
         clock() - begin < plan.budgetSeconds) {
    if (move()) {
      const double warmStart = clock();
      do work();
      while (clock() - warmStart < plan.warmAfterMoveSeconds);
    }
    const double start = clock();
    for (uint64_t i = 0; i < reps; ++i) work();
    perRun.push_back((clock() - start) / static_cast<double>(reps));
  }
  return LowerQuartile(perRun);
}

}  // namespace kv98::measure
