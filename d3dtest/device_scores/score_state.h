// Module-wide state of the device score test: the device lists and search
// modes, the framework of the run in progress with its scene, and the frame
// counters. One set per loaded module, shared by every object, no lock. The
// score code below the run gets the parts it works on passed in.
#pragma once

#include <cstdint>

#include "device_list.h"
#include "score_framework.h"

namespace korvandd {

struct ScoreState {
  DeviceLists devices;
  ScoreFramework run;
  int32_t scoreFrames = 0;
  int32_t scoreFrameCounter = 0;  // 0 at load and after every framework cleanup
};

ScoreState& Score();

// Back to the state at load (a framework still present is destroyed). For tests.
void ResetScoreState();

}  // namespace korvandd
