// The device score scene: floor and two walls, a textured sphere and cube,
// three moving spot lights and a directional light, a swinging camera.
#pragma once

#include "ddraw_uuids.h"

#include <wrl/client.h>

#include <cstdint>

#include "scene_math.h"

namespace korvandd {

inline constexpr char kSceneTexture[] = "terrain.bmp";

// The scene's turn step, move counter and device objects; its vertex buffers
// are in score_scene_buffers.h.
struct SceneState {
  const char* textureName = kSceneTexture;  // the sphere's and the cube's texture
  int32_t moveCounter = 0;
  int32_t cubeAxisSign = 1;
  double rotCos = 0.0, rotSin = 0.0;
  Microsoft::WRL::ComPtr<IDirect3DLight> sceneLights[4];
  Microsoft::WRL::ComPtr<IDirect3DMaterial3> sceneMaterial;
  D3DMATERIALHANDLE sceneMaterialHandle = 0;
};

// The scene's four lights and eye at animation time t.
struct SceneFrame {
  D3DLIGHT lights[4];
  SceneVector eye;
};
SceneFrame SceneFrameAt(float t);

// Builds the buffers, the turn step and the scene texture. 0: without the
// texture the sphere and cube draw untextured.
HRESULT BuildScoreScene(SceneState& scene);
// Material, light and render states, textures, transforms and lights on the
// device. 0, E_INVALIDARG, or E_FAIL when Direct3D, the material or a light
// cannot be had; a state, transform or AddLight the device refuses is noted
// in the debugger output and the set-up goes on.
HRESULT InitSceneDeviceObjects(SceneState& scene, IDirect3DDevice3* device,
                               IDirect3DViewport3* viewport);
// Turns the sphere and cube one step (10 degrees); the cube's axis changes
// after every 36 steps.
void TurnSceneGeometry(SceneState& scene);
// Lights and camera for time t, then TurnSceneGeometry. 0.
HRESULT MoveScoreScene(SceneState& scene, IDirect3DDevice3* device, float t);
// Clears (except in null-device mode) and draws the scene. 0: draw failures
// are not reported.
HRESULT RenderScoreScene(const SceneState& scene, IDirect3DDevice3* device,
                         IDirect3DViewport3* viewport, const RECT& rectangle, bool nullDeviceMode);
void ReleaseSceneDeviceObjects(SceneState& scene);

}  // namespace korvandd
