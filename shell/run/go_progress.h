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
  int run = 0;             // the repeat under way, 1 .. runs; 0 before the first visit
  int runs = 0;            // the repeats asked for
  int area = 0;            // the area under way (its pause and collector), 1 .. 7, or 0
};

// Expected seconds of each area's collector (by box, 1 .. 7) and of a pause.
struct StepTimes {
  std::array<double, 8> area{};
  double pause = 5.0;
};

// "About 2 min 5 s left", "About 40 s left".
std::wstring TimeLeftText(double seconds);

// "Repeat 2 of 3 · OpenGL · about 20 s left": the tool tip of the progress
// bar and of the taskbar button; before the first visit the time left alone,
// and empty once the Go has ended.
std::wstring ProgressText(const GoProgress& progress);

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

  // The Go as it starts, before any visit.
  GoProgress Started() const { return Now(); }
  // The visit of area k in run r begins (its pause, then its collector).
  GoProgress Visit(int area, int run);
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
  int runs_ = 0;
  int run_ = 0;
  int area_ = 0;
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
