// Module-wide state of the device score test: the device lists and search
// modes, the framework of the run in progress, the frame counters and the
// scene's device objects. One set per loaded module, shared by every object,
// no lock. The scene's vertex buffers are in score_scene_buffers.h.
#pragma once

#include "ddraw_uuids.h"

#include <wrl/client.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "device_list.h"
#include "render_framework.h"

namespace korvandd {

struct ScoreState {
  std::vector<DriverInfo> driverList;  // in enumeration order, the primary driver first
  int selectedDriver = -1;             // index into driverList
  bool anyDeviceEnumerated = false;    // never cleared
  bool refRasterizerEnumerated = false;
  bool nullDeviceMode = false;
  bool secondaryDeviceMode = false;
  bool secondaryDriverFound = false;

  std::unique_ptr<RenderFramework> framework;  // between Create- and CleanupScoreFramework
  // What the last cleanup's DestroyFramework answered: 0, or
  // kFrameworkNonZeroRefCount when the device or DirectDraw outlived it.
  HRESULT lastFrameworkRelease = S_OK;
  float sceneTime = 0.0f;

  int32_t scoreFrames = 0;
  int32_t scoreFrameCounter = 0;

  int32_t moveCounter = 0;
  int32_t cubeAxisSign = 1;
  double rotCos = 0.0, rotSin = 0.0;
  Microsoft::WRL::ComPtr<IDirect3DLight> sceneLights[4];
  Microsoft::WRL::ComPtr<IDirect3DMaterial3> sceneMaterial;
  D3DMATERIALHANDLE sceneMaterialHandle = 0;
};

ScoreState& Score();

// Back to the state at load (a framework still present is destroyed). For tests.
void ResetScoreState();

}  // namespace korvandd
