// The device score scene: floor and two walls, a textured sphere and cube,
// three moving spot lights and a directional light, a swinging camera.
#pragma once

#include "ddraw_uuids.h"

#include "scene_math.h"

namespace korvandd {

inline constexpr char kSceneTexture[] = "terrain.bmp";

// The scene's four lights and eye at animation time t.
struct SceneFrame {
  D3DLIGHT lights[4];
  SceneVector eye;
};
SceneFrame SceneFrameAt(float t);

// Builds the buffers, the turn step and the scene texture. 0 or the
// texture's failure.
HRESULT BuildScoreScene();
// Material, light and render states, textures, transforms and lights on the
// device. 0, E_INVALIDARG or E_FAIL.
HRESULT InitSceneDeviceObjects(IDirect3DDevice3* device, IDirect3DViewport3* viewport);
// Turns the sphere and cube one step (10 degrees); the cube's axis changes
// after every 36 steps.
void TurnSceneGeometry();
// Lights and camera for time t, then TurnSceneGeometry. 0.
HRESULT MoveScoreScene(IDirect3DDevice3* device, float t);
// Clears (except in null-device mode) and draws the scene. 0: draw failures
// are not reported.
HRESULT RenderScoreScene(IDirect3DDevice3* device, IDirect3DViewport3* viewport,
                         const RECT& rectangle);
void ReleaseSceneDeviceObjects();

}  // namespace korvandd
