// How far a Go has come: its steps (the pause before an area, the area's
// collector) weighted by their expected seconds, with the seconds left.
#pragma once

#include <array>
#include <string>

namespace korvane {

// One snapshot of a Go's progress for the status frame's bar and the taskbar.
struct GoProgress {
  bool running = false;    // false once the Go has ended: the bar is cleared
  double fraction = 0;     // 0 .. 1 of the expected time done; never falls
  double secondsLeft = 0;  // expected seconds still to go
};

// Expected seconds of each area's collector (by box, 1 .. 7) and of a pause.
struct StepTimes {
  std::array<double, 8> area{};
  double pause = 5.0;
};

// "About 2 min 5 s left", "About 40 s left": the progress bar's tool tip.
std::wstring TimeLeftText(double seconds);

// Defaults for a machine without an earlier Go, from a Go on a mid-range PC.
StepTimes DefaultStepTimes();

// Which areas one run visits, and which of them with their collector (its
// library is there), as the Go starts; by box 1 .. 7.
struct PlannedAreas {
  std::array<bool, 8> selected{};
  std::array<bool, 8> collects{};
};

class ProgressPlan {
 public:
  ProgressPlan(const StepTimes& times, const PlannedAreas& areas, int runs);

  // A pause or the collector of area k has ended; answers the progress.
  GoProgress PauseDone();
  GoProgress AreaDone(int area, int run);
  double TotalSeconds() const { return total_; }

 private:
  GoProgress Now() const;
  double CollectSeconds(int area, int run, const PlannedAreas& areas) const;

  StepTimes times_;
  PlannedAreas areas_;
  double total_ = 0;
  double done_ = 0;
};

// The seconds each area's collector took, averaged over the runs it ran in.
class StepTimer {
 public:
  void Add(int area, double seconds);
  // Areas that never ran keep the time given for them in fallback.
  StepTimes Measured(const StepTimes& fallback) const;

 private:
  std::array<double, 8> sum_{};
  std::array<int, 8> count_{};
};

}  // namespace korvane
