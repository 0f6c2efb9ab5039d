// Progress of a Go by expected step times, and the step times it measured.
#include "go_progress.h"

#include <algorithm>
#include <cmath>

#include "model/areas.h"

namespace korvane {

// Weighs a Go in expected seconds and puts its progress into words. The plan's constructor walks
// runs and areas to sum total_; PauseDone and AreaDone then add to done_, and each answers a
// snapshot that ProgressText can format. StepTimer averages measured seconds into step times of
// the same form the plan takes. Seconds left are rounded up before they are split, so 59.2 reads
// as 1 min 0 s.
std::wstring TimeLeftText(double seconds) {
  const long whole = seconds > 0 ? static_cast<long>(std::ceil(seconds)) : 0;
  if (whole < 60) return L"About " + std::to_wstring(whole) + L" s left";
  return L"About " + std::to_wstring(whole / 60) + L" min " + std::to_wstring(whole % 60) +
         L" s left";
}

std::wstring ProgressText(const GoProgress& progress) {
  if (!progress.running) return std::wstring();
  static const wchar_t* const kAreaWords[8] = {L"",       L"System",   L"CPU",    L"Video",
                                               L"OpenGL", L"Direct3D", L"Memory", L"Disk"};
  std::wstring left = TimeLeftText(progress.secondsLeft);
  // The range check also keeps area a valid index into kAreaWords.
  if (progress.run < 1 || progress.area < 1 || progress.area > 7) return left;
  left[0] = L'a';  // "about ..." inside the line
  return L"Repeat " + std::to_wstring(progress.run) + L" of " + std::to_wstring(progress.runs) +
         L" \u00B7 " + kAreaWords[progress.area] + L" \u00B7 " + left;
}

StepTimes DefaultStepTimes() {
  StepTimes t;
  for (const AreaRow& row : Areas()) t.area[BoxOf(row.area)] = row.typicalSeconds;
  t.pause = 5.0;
  return t;
}

ProgressPlan::ProgressPlan(const StepTimes& times, const PlannedAreas& areas, int runs)
    : times_(times), areas_(areas), runs_(runs) {
  for (int r = 1; r <= runs; ++r) {
    for (const AreaRow& row : Areas()) {
      const int k = BoxOf(row.area);
      if (!areas.selected[k]) continue;
      // System has no pause; another selected area counts one in every run, even where its
      // collector adds nothing. With a 5 s pause and a 10 s collector in both of two runs, an area
      // adds 30 s.
      if (row.area != Area::System) total_ += times.pause;
      total_ += CollectSeconds(k, r, areas);
    }
  }
}

// The total and AreaDone both take a collector's cost from here, so finishing it credits what the
// plan held for it.
double ProgressPlan::CollectSeconds(int area, int run, const PlannedAreas& areas) const {
  const std::optional<Area> known = AreaOfBox(area);
  if (!known) return 0;
  if (RowOf(*known).firstRunOnly && run != 1) return 0;
  if (!areas.collects[area]) return 0;
  return std::max(times_.area[area], 0.0);
}

GoProgress ProgressPlan::Now() const {
  GoProgress p;
  p.running = true;
  // A box checked during the Go adds steps the plan did not hold: the bar
  // then waits just short of its end instead of running past it.
  p.fraction = total_ > 0 ? std::min(done_ / total_, 0.99) : 0;
  p.secondsLeft = std::max(total_ - done_, 0.0);
  p.run = run_;
  p.runs = runs_;
  p.area = area_;
  return p;
}

GoProgress ProgressPlan::Visit(int area, int run) {
  area_ = area;
  run_ = run;
  return Now();
}

GoProgress ProgressPlan::PauseDone() {
  done_ += std::max(times_.pause, 0.0);
  return Now();
}

GoProgress ProgressPlan::AreaDone(int area, int run) {
  done_ += CollectSeconds(area, run, areas_);
  return Now();
}

void StepTimer::Add(int area, double seconds) {
  // The negated >= turns NaN away too; a single one would spoil the area's sum.
  if (!AreaOfBox(area) || !(seconds >= 0)) return;
  sum_[area] += seconds;
  ++count_[area];
}

StepTimes StepTimer::Measured(const StepTimes& fallback) const {
  StepTimes t = fallback;
  for (const AreaRow& row : Areas()) {
    const int k = BoxOf(row.area);
    if (count_[k] > 0) t.area[k] = sum_[k] / count_[k];
  }
  return t;
}

}  // namespace korvane
