// Go_Click: the run loop over repetitions and areas, with the pauses, status
// texts and yields of one Go, followed by averaging and the report steps.
#include "go_click.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "collectors.h"
#include "guarded_call.h"
#include "model/areas.h"
#include "model/run_statistics.h"

namespace korvane {

namespace {

constexpr long kAreaPauseMs = 5000;

// Runs one statement of the handler; one that throws is skipped.
template <class F>
void Guarded(F&& statement) {
  try {
    statement();
  } catch (const std::exception&) {
  }
}

// The spinner's 32-bit value as a 16-bit count; a value that does not fit
// fails and leaves the count at 0.
Integer RepeatCount(long spinnerValue) {
  if (spinnerValue < INT16_MIN || spinnerValue > INT16_MAX) return 0;
  return static_cast<Integer>(spinnerValue);
}

// The area's collector for this run, when the area's table row lets it run.
void Collect(const AreaRow& row, Integer run, ResultsModel& model, IModuleCollectors& modules) {
  if (row.firstRunOnly && run != 1) return;
  if (!LibraryPresent(row, model)) return;
  switch (row.area) {
    case Area::System:
      DoSystem(model);
      break;
    case Area::Cpu:
      DoCPU(model, run);
      break;
    case Area::Video:
      DoVideo(model, run);
      break;
    case Area::OpenGL:
      modules.DoGL(model, run);
      break;
    case Area::Direct3D:
      modules.DoD3D(model, run);
      break;
    case Area::Memory:
      DoMemory(model, run);
      break;
    case Area::Disk:
      DoDisk(model, run);
      break;
  }
}

// Puts the model back as it stood after the last finished repeat and cuts
// every run vector to that many repeats, so the reports read it as a Go of
// finishedRuns repeats.
void CutToRepeats(ResultsModel& model, int finishedRuns) {
  ForEachRunVector([&](FigureField field) {
    RunVector& vector = model.*field;
    const std::size_t size = static_cast<std::size_t>(finishedRuns) + 2;
    if (vector.size() > size) vector.resize(size);
  });
}

void KeepFinishedRepeats(ResultsModel& model, const ResultsModel& afterLastRepeat,
                         int finishedRuns) {
  model = afterLastRepeat;
  CutToRepeats(model, finishedRuns);
}

PlannedAreas PlanOf(const RunRequest& request, const ResultsModel& model) {
  PlannedAreas planned;
  for (const AreaRow& row : Areas()) {
    planned.selected[BoxOf(row.area)] = request.Selected(row.area);
    planned.collects[BoxOf(row.area)] = LibraryPresent(row, model);
  }
  return planned;
}

}  // namespace

std::wstring StoppedAfterText(int finishedRuns, int runs) {
  return L"Tests stopped after " + std::to_wstring(finishedRuns) + L" of " + std::to_wstring(runs) +
         L" repeats";
}

GoOutcome Go_Click(IFormView& view, ResultsModel& model, IReportSteps& report,
                   IModuleCollectors& modules, const RunRequest& request, GoRecord* record) {
  GoRecord untimed;
  GoRecord& time = record ? *record : untimed;
  time.endedSteady = false;
  StepTimer stepTimer;
  view.SetBusy(true);

  const Integer runs = RepeatCount(request.repeats);
  // Top index of every run vector, where the spread goes; a 16-bit sum that
  // overflows fails and leaves it at 0.
  const Integer top = runs < INT16_MAX ? static_cast<Integer>(runs + 1) : 0;

  view.SetGoEnabled(false);
  if (!view.Yield()) return GoOutcome::WindowClosed;

  // What a stop in the first repeat puts back; later, the model as the last
  // finished repeat left it.
  ResultsModel lastWhole = model;
  int finishedRuns = 0;
  ProgressPlan plan(time.expected, PlanOf(request, model), runs);
  Guarded([&] { view.SetProgress(plan.Started()); });

  model.otherLoad.clear();
  ForEachRunVector([&](FigureField field) {
    // A negative bound cannot size a vector: that vector keeps what it held.
    if (top >= 0) Guarded([&] { (model.*field).assign(static_cast<std::size_t>(top) + 1, 0.0f); });
  });

  bool stopped = false;
  for (int r = 1; r <= runs && !stopped; ++r) {
    const Integer run = static_cast<Integer>(r);
    for (const AreaRow& row : Areas()) {
      // The selection is asked at every visit, so a box toggled during the
      // Go changes the visits after it.
      if (!request.Selected(row.area)) continue;
      if (!view.Yield()) return GoOutcome::WindowClosed;
      if ((stopped = view.StopRequested())) break;
      Guarded([&] { view.SetProgress(plan.Visit(BoxOf(row.area), r)); });
      // A pause that fails does not hold back the collector after it.
      if (row.area != Area::System) {
        Call(model.sysInfo, &ISystemInfo::Pause, kAreaPauseMs);
        Guarded([&] { view.SetProgress(plan.PauseDone()); });
        if ((stopped = view.StopRequested())) break;
      }
      Guarded([&] { view.SetStatus(row.status + std::to_wstring(run)); });
      if (!view.Yield()) return GoOutcome::WindowClosed;
      if ((stopped = view.StopRequested())) break;
      const double started = time.clock ? time.clock->Seconds() : 0;
      Guarded([&] { Collect(row, run, model, modules); });
      if (time.clock) stepTimer.Add(BoxOf(row.area), time.clock->Seconds() - started);
      Guarded([&] { view.SetProgress(plan.AreaDone(BoxOf(row.area), run)); });
    }
    if (stopped) break;
    finishedRuns = r;
    if (r < runs && r >= 2 && time.untilSteady) {
      bool steady = false;
      Guarded([&] { steady = time.untilSteady->Steady(model, r); });
      if ((time.endedSteady = steady)) break;
    }
    if (r < runs) lastWhole = model;
  }
  time.measured = stepTimer.Measured(time.expected);

  if (stopped && finishedRuns == 0) {
    model = lastWhole;
    time.finishedRuns = 0;
    view.SetStatus(L"Tests stopped");
    Guarded([&] { view.SetProgress(GoProgress{}); });
    view.SetBusy(false);
    view.SetGoEnabled(true);
    if (!view.Yield()) return GoOutcome::WindowClosed;
    return GoOutcome::Stopped;
  }
  const bool cut = stopped || time.endedSteady;
  const Integer reported = cut ? static_cast<Integer>(finishedRuns) : runs;
  if (stopped) KeepFinishedRepeats(model, lastWhole, finishedRuns);
  // Ended steady: the model is that of the last whole repeat already.
  if (time.endedSteady) CutToRepeats(model, finishedRuns);
  time.finishedRuns = reported;

  // A Go that ran to its end says so in the window's words; a stopped one
  // says how many repeats its report holds.
  view.SetStatus(stopped ? StoppedAfterText(finishedRuns, runs) : std::wstring(L"Tests complete"));
  view.SetReport(std::wstring());
  if (!view.Yield()) return GoOutcome::WindowClosed;

  ForEachRunVector([&](FigureField field) {
    RunVector& vector = model.*field;
    // Averaging needs the elements 0 .. R+1; a vector without them is skipped.
    if (reported >= 0 && vector.size() > static_cast<std::size_t>(reported) + 1) {
      Guarded([&] { vecavg(vector, reported); });
    }
  });

  // From here the reports read every mean at [0] and every spread at [R+1].
  // The page is written before the message is made, so the message says
  // whether it was saved and where.
  std::wstring reportText;
  SavedPage saved;
  std::wstring message;
  Guarded([&] { reportText = report.BuildReportText(); });
  Guarded([&] { saved = report.SaveResultsPage(); });
  Guarded([&] { message = report.SavedFileMessage(saved); });
  Guarded([&] { view.SetReport(message + reportText); });
  time.reported = true;
  time.saved = saved;
  time.reportText = reportText;

  Guarded([&] { view.SetProgress(GoProgress{true, 1, 0}); });
  Guarded([&] { view.SetProgress(GoProgress{}); });
  view.SetBusy(false);
  view.SetGoEnabled(true);
  if (!view.Yield()) return GoOutcome::WindowClosed;
  return stopped ? GoOutcome::Stopped : GoOutcome::Finished;
}

}  // namespace korvane
