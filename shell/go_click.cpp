// Go_Click: the run loop over repetitions and areas, with the pauses, status
// texts and yields of one Go, followed by averaging and the report steps.
#include "go_click.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "collectors.h"
#include "guarded_call.h"
#include "text_forms.h"

namespace korvane {

namespace {

constexpr int kAreaCount = 7;
constexpr long kAreaPauseMs = 5000;

// Status prefixes of areas 1 .. 7; the run number follows.
constexpr const wchar_t* kStatusPrefix[kAreaCount + 1] = {
    nullptr,         L"System test ",   L"CPU test ",    L"Video test ",
    L"OpenGL test ", L"Direct3D test ", L"Memory test ", L"Disk test "};

using VectorField = RunVector ResultsModel::*;

// The order in which a Go re-creates the run vectors.
constexpr VectorField kCreateOrder[] = {&ResultsModel::dhrys,
                                        &ResultsModel::whets,
                                        &ResultsModel::icpu,
                                        &ResultsModel::ifpu,
                                        &ResultsModel::immx,
                                        &ResultsModel::GLMPS,
                                        &ResultsModel::DDMPS,
                                        &ResultsModel::vidMPS,
                                        &ResultsModel::ADDNullScore,
                                        &ResultsModel::ADDPrimaryScore,
                                        &ResultsModel::ADDSecondaryScore,
                                        &ResultsModel::MemAccessSpeed,
                                        &ResultsModel::MemReadSpeed,
                                        &ResultsModel::MemWriteSpeed,
                                        &ResultsModel::MemCopySpeed,
                                        &ResultsModel::cachedSpeed,
                                        &ResultsModel::uncachedSpeed};

// The order in which they are averaged after the last run.
constexpr VectorField kAverageOrder[] = {&ResultsModel::dhrys,
                                         &ResultsModel::whets,
                                         &ResultsModel::icpu,
                                         &ResultsModel::ifpu,
                                         &ResultsModel::immx,
                                         &ResultsModel::vidMPS,
                                         &ResultsModel::GLMPS,
                                         &ResultsModel::DDMPS,
                                         &ResultsModel::ADDNullScore,
                                         &ResultsModel::ADDPrimaryScore,
                                         &ResultsModel::ADDSecondaryScore,
                                         &ResultsModel::MemAccessSpeed,
                                         &ResultsModel::MemReadSpeed,
                                         &ResultsModel::MemWriteSpeed,
                                         &ResultsModel::MemCopySpeed,
                                         &ResultsModel::cachedSpeed,
                                         &ResultsModel::uncachedSpeed};

static_assert(sizeof(kCreateOrder) / sizeof(kCreateOrder[0]) == 17, "17 run vectors");
static_assert(sizeof(kAverageOrder) / sizeof(kAverageOrder[0]) == 17, "17 run vectors");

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

void Collect(int area, Integer run, ResultsModel& model, IModuleCollectors& modules) {
  switch (area) {
    case 1:
      if (run == 1) DoSystem(model);
      break;
    case 2:
      DoCPU(model, run);
      break;
    case 3:
      DoVideo(model, run);
      break;
    case 4:
      if (model.bOpenGL != kFalse) modules.DoGL(model, run);
      break;
    case 5:
      if (model.bDirect3D != kFalse) modules.DoD3D(model, run);
      break;
    case 6:
      DoMemory(model, run);
      break;
    case 7:
      DoDisk(model, run);
      break;
    default:
      break;
  }
}

}  // namespace

GoOutcome Go_Click(IFormView& view, ResultsModel& model, IReportSteps& report,
                   IModuleCollectors& modules) {
  view.SetBusy(true);

  const Integer runs = RepeatCount(view.SpinnerValue());
  // Top index of every run vector, where the spread goes; a 16-bit sum that
  // overflows fails and leaves it at 0.
  const Integer top = runs < INT16_MAX ? static_cast<Integer>(runs + 1) : 0;

  view.SetGoEnabled(false);
  if (!view.Yield()) return GoOutcome::WindowClosed;

  for (VectorField field : kCreateOrder) {
    // A negative bound cannot size a vector: that vector keeps what it held.
    if (top >= 0) Guarded([&] { (model.*field).assign(static_cast<std::size_t>(top) + 1, 0.0f); });
  }

  for (int r = 1; r <= runs; ++r) {
    const Integer run = static_cast<Integer>(r);
    for (int area = 1; area <= kAreaCount; ++area) {
      // The box is read at every visit, so a box toggled during the Go
      // changes the visits after it.
      if (view.Check(area) != CheckState::Checked) continue;
      if (!view.Yield()) return GoOutcome::WindowClosed;
      // A pause that fails does not hold back the collector after it.
      if (area > 1) Call(model.sysInfo, &ISystemInfo::Pause, kAreaPauseMs);
      Guarded([&] { view.SetStatus(kStatusPrefix[area] + std::to_wstring(run)); });
      if (!view.Yield()) return GoOutcome::WindowClosed;
      Guarded([&] { Collect(area, run, model, modules); });
    }
  }

  view.SetStatus(L"Tests complete");
  view.SetReport(std::wstring());
  if (!view.Yield()) return GoOutcome::WindowClosed;

  for (VectorField field : kAverageOrder) {
    RunVector& vector = model.*field;
    // Averaging needs the elements 0 .. R+1; a vector without them is skipped.
    if (runs >= 0 && vector.size() > static_cast<std::size_t>(runs) + 1) {
      Guarded([&] { vecavg(vector, runs); });
    }
  }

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

  view.SetBusy(false);
  view.SetGoEnabled(true);
  if (!view.Yield()) return GoOutcome::WindowClosed;
  return GoOutcome::Finished;
}

}  // namespace korvane
