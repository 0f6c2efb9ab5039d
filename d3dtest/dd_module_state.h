// Module-wide state of the Direct3D test module's rendering-rate test and
// processor check (the test window and timer state are in testcommon). One
// set per loaded module, shared by every object, no lock.
#pragma once

#include "ddraw_uuids.h"

#include <cstdint>
#include <string>

namespace korvandd {

struct RateRun;

// The device the rendering-rate context's enumeration chose.
struct RateDeviceChoice {
  bool found = false;
  GUID guid = {};
  std::string description;
  std::string name;
  D3DDEVICEDESC hardware = {};
  D3DDEVICEDESC software = {};
};

struct KorvanDDState {
  int32_t frameCount = 450;              // frames of the timed pass
  RateRun* currentRateObject = nullptr;  // the rendering-rate run in progress
  bool useClockTiming = false;           // the device score test times with the clock

  RateDeviceChoice rateDevice;
  DWORD displayDepthFlag = 0;      // DDBD_ flag of the primary surface's depth
  bool timedPassRendered = false;  // the last timed pass had a device to draw with
};

KorvanDDState& DDState();

// Back to the state at load. For tests.
void ResetDDState();

}  // namespace korvandd
