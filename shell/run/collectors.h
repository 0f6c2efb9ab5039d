// The engine collectors of the main window: each reads one test area's
// values, facts and details from the engine objects into the results model.
// Every statement is guarded: a failing call or a missing engine object
// leaves its target as it was, and nothing is shown.
#pragma once

#include "model/results_model.h"

namespace korvane {

// Area 1, run 1 only: BIOS, bus, OS, own version, power management, programs.
void DoSystem(ResultsModel& model);
// Area 2: processor facts, MIPS and MFLOPS, application simulations.
void DoCPU(ResultsModel& model, Integer run);
// Area 3: 2D drawing rate and display facts.
void DoVideo(ResultsModel& model, Integer run);
// Area 6: memory speeds and sizes, page file.
void DoMemory(ResultsModel& model, Integer run);
// Area 7: cached and uncached speed of drive C:.
void DoDisk(ResultsModel& model, Integer run);

}  // namespace korvane
