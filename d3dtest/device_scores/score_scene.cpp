// Device objects, per-frame moves and drawing of the device score scene.
#include "score_scene.h"

#include <cmath>
#include <cstdio>

#include "score_scene_buffers.h"
#include "texture_container.h"

namespace korvandd {

namespace {

using Microsoft::WRL::ComPtr;

// Creates, animates and draws the score scene: three copies of a grid, a sphere and a cube under
// four moving lights. BuildScoreScene prepares the geometry and the turn constants, and
// InitSceneDeviceObjects then makes the material and lights on a device. For each frame
// MoveScoreScene comes first, setting lights and view for the given time and turning the shared
// vertices, and RenderScoreScene draws the result. Few failures stop a run: most are noted for the
// debugger and the scene goes on.
constexpr double kTurnAngle = 0.17453292519943295;  // 10 degrees
constexpr float kQuarterPi = 0.7853982f;
constexpr float kHalfPi = 1.5707964f;
// 36 moves of 10 degrees make one full turn of 360.
constexpr int kMovesPerTurn = 36;

D3DCOLORVALUE Colour(float r, float g, float b) {
  D3DCOLORVALUE c;
  c.r = r;
  c.g = g;
  c.b = b;
  c.a = 0.0f;
  return c;
}

D3DVECTOR Vector(float x, float y, float z) {
  D3DVECTOR v;
  v.x = x;
  v.y = y;
  v.z = z;
  return v;
}

D3DLIGHT Light(D3DLIGHTTYPE type, const D3DCOLORVALUE& colour, const D3DVECTOR& direction) {
  D3DLIGHT light = {};
  light.dwSize = sizeof(light);
  light.dltType = type;
  light.dcvColor = colour;
  light.dvPosition = Vector(0.0f, 0.0f, 0.0f);
  light.dvDirection = direction;
  // Range, falloff, attenuation and cone angles apply to the spots; a directional light keeps them
  // at zero.
  if (type == D3DLIGHT_SPOT) {
    // The square root of the largest float, so that squaring the range does not overflow.
    light.dvRange = std::sqrt(3.4028234663852886e38f);
    light.dvFalloff = 100.0f;
    // The other two attenuation terms stay zero, so the light does not fade with distance.
    light.dvAttenuation0 = 1.0f;
    // The inner and outer cone angles, in radians: full brightness inside dvTheta, none outside
    // dvPhi.
    light.dvTheta = 0.8f;
    light.dvPhi = 2.5f;
  }
  return light;
}

void Scale(D3DMATRIX& m, float s) {
  SetIdentity(m);
  m._11 = m._22 = m._33 = s;
}

void Translate(D3DMATRIX& m, float x, float y, float z) {
  SetIdentity(m);
  m._41 = x;
  m._42 = y;
  m._43 = z;
}

// scale 10, then turn, then move: the world transform of one grid.
void GridWorld(D3DMATRIX& world, const D3DMATRIX& turn, float x, float y, float z) {
  D3DMATRIX scale, move;
  Scale(scale, 10.0f);
  Translate(move, x, y, z);
  // The second factor acts first, so this scales and then turns. With no turn and a move of (-5,
  // -5, -5), a vertex at (1, 0, 0) becomes (10, 0, 0) and ends at (5, -5, -5).
  MultiplyMatrix(world, turn, scale);
  MultiplyMatrix(world, move, world);
}

// A failure the scene goes on without, for the debugger output.
void NoteFailure(HRESULT hr, const char* what) {
  if (SUCCEEDED(hr)) return;
  char text[128];
  std::snprintf(text, sizeof(text), "KorvanDD: %s failed (0x%08lX); the scene goes on\r\n", what,
                static_cast<unsigned long>(hr));
  OutputDebugStringA(text);
}

void TurnZ(D3DVERTEX& v, double c, double s) {
  // Both old values are kept, because the second line still needs x after v.x has been
  // overwritten.
  const double x = v.x, y = v.y;
  v.x = static_cast<float>(x * c - y * s);
  v.y = static_cast<float>(x * s + y * c);
}

void TurnX(D3DVERTEX& v, double c, double s) {
  const double y = v.y, z = v.z;
  v.y = static_cast<float>(y * c - z * s);
  v.z = static_cast<float>(y * s + z * c);
}

}  // namespace

// Depends on t alone, so equal times give equal frames. The three sines run at slightly different
// rates, which keeps the lights from moving in step.
SceneFrame SceneFrameAt(float t) {
  const float s1 = std::sin(2.0f * t);
  const float s2 = std::sin(2.246f * t);
  const float s3 = std::sin(2.64f * t);
  // Shifts each sine from -1 .. 1 to the 0 .. 1 range of a colour channel. Where (1 - s) / 2 is
  // used instead, that channel dims while the others' matching one brightens.
  const float up1 = (s1 + 1) / 2, up2 = (s2 + 1) / 2, up3 = (s3 + 1) / 2;
  SceneFrame f;
  f.lights[0] = Light(D3DLIGHT_SPOT, Colour(up1, (1 - s2) / 2, up3), Vector(s1, s2, s3));
  f.lights[1] = Light(D3DLIGHT_SPOT, Colour(up1, up2, up3), Vector(s1, s2, -s3));
  f.lights[2] = Light(D3DLIGHT_SPOT, Colour((1 - s1) / 2, up2, up3), Vector(s1, -s2, s3));
  f.lights[3] = Light(D3DLIGHT_DIRECTIONAL, Colour(up1, up2, up3), Vector(-s1, -s2, s3));
  // The eye swings 0.3 radians either way on a circle of radius 4 at height 3. At t = 0, d is
  // -0.785 and the eye stands at about (-2.83, 3, -2.83).
  const float d = 0.3f * s1 - kQuarterPi;
  f.eye = SceneVector{4.0f * std::sin(d), 3.0f, -4.0f * std::cos(d)};
  return f;
}

HRESULT BuildScoreScene(SceneState& s) {
  BuildSceneBuffers(SceneGeometry());
  // The angle is the same for every move, so its cosine and sine are worked out once here and
  // reused for each vertex.
  s.rotCos = std::cos(kTurnAngle);
  s.rotSin = std::sin(kTurnAngle);
  // Without its texture the sphere and cube draw untextured: GetTexture
  // answers null for a name it does not hold.
  NoteFailure(AddTexture(s.textureName, 0), "the scene texture could not be loaded");
  return S_OK;
}

HRESULT InitSceneDeviceObjects(SceneState& s, IDirect3DDevice3* device,
                               IDirect3DViewport3* viewport) {
  if (!device || !viewport) return E_INVALIDARG;
  // Only the objects the scene cannot do without fail the set-up: Direct3D,
  // the material and the lights. A driver that refuses a state, a transform
  // or a light's place in the viewport still gets its scene drawn and scored.
  ComPtr<IDirect3D3> d3d;
  if (FAILED(device->GetDirect3D(&d3d))) return E_FAIL;
  if (FAILED(d3d->CreateMaterial(&s.sceneMaterial, nullptr))) return E_FAIL;

  D3DMATERIAL material = {};
  // Direct3D checks dwSize to recognise the structure, so it must be set before SetMaterial.
  material.dwSize = sizeof(material);
  material.diffuse = Colour(1, 1, 1);
  material.ambient = Colour(1, 1, 1);
  material.specular = Colour(1, 1, 1);
  material.emissive = Colour(0, 0, 0);
  material.power = 30.0f;
  material.dwRampSize = 16;
  NoteFailure(s.sceneMaterial->SetMaterial(&material), "SetMaterial");
  // The light state takes a handle, not the interface, so this has to precede the SetLightState
  // call for the material.
  NoteFailure(s.sceneMaterial->GetHandle(device, &s.sceneMaterialHandle), "GetHandle");
  NoteFailure(device->SetLightState(D3DLIGHTSTATE_MATERIAL, s.sceneMaterialHandle),
              "SetLightState(MATERIAL)");
  // 0x20 is 32 of 255 in each channel, a dim grey that lights surfaces the lamps do not reach.
  NoteFailure(device->SetLightState(D3DLIGHTSTATE_AMBIENT, 0x20202020), "SetLightState(AMBIENT)");

  // The counterpart of ReleaseTextures in ReleaseSceneDeviceObjects.
  RestoreTextures(device);

  // The texture colour is multiplied by the lit vertex colour, with linear filtering both when
  // shrinking and when enlarging.
  const struct {
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
  } stages[] = {{D3DTSS_COLORARG1, D3DTA_TEXTURE},
                {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
                {D3DTSS_COLOROP, D3DTOP_MODULATE},
                {D3DTSS_MINFILTER, D3DTFN_LINEAR},
                {D3DTSS_MAGFILTER, D3DTFG_LINEAR}};
  for (const auto& stage : stages) {
    NoteFailure(device->SetTextureStageState(0, stage.state, stage.value), "SetTextureStageState");
  }
  NoteFailure(device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, TRUE), "SetRenderState(DITHER)");
  NoteFailure(device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE),
              "SetRenderState(SPECULAR)");

  D3DMATRIX world, projection;
  SetIdentity(world);
  NoteFailure(device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world), "SetTransform(WORLD)");
  // 1.57 radians is a field of view of about 90 degrees, so both x and y scale by about 1. The
  // planes at 1 and 100 enclose the scene around the origin, which the eye sees from a distance of
  // 5.
  if (SUCCEEDED(SetProjectionMatrix(projection, 1.57f, 1.0f, 1.0f, 100.0f))) {
    NoteFailure(device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection),
                "SetTransform(PROJECTION)");
  }

  for (auto& light : s.sceneLights) {
    // A failure here leaves the earlier lights and the material in place; StartOnSelectedDevice
    // releases them through ReleaseSceneDeviceObjects.
    if (FAILED(d3d->CreateLight(&light, nullptr))) return E_FAIL;
    NoteFailure(viewport->AddLight(light.Get()), "AddLight");
  }
  return S_OK;
}

// Resetting an empty pointer does nothing, so this also fits a set-up that failed partway. The
// handle is cleared because it means nothing once its material is gone.
void ReleaseSceneDeviceObjects(SceneState& s) {
  ReleaseTextures();
  for (auto& light : s.sceneLights) light.Reset();
  s.sceneMaterial.Reset();
  s.sceneMaterialHandle = 0;
}

// Turns the stored vertices themselves by 10 degrees per call, so the pose builds up from call to
// call. It works on the processor and is therefore part of a null device frame too.
void TurnSceneGeometry(SceneState& s) {
  SceneBuffers& b = SceneGeometry();
  for (D3DVERTEX& v : b.sphereVertices) TurnZ(v, s.rotCos, s.rotSin);
  for (D3DVERTEX& v : b.cubeVertices) {
    if (s.cubeAxisSign > 0) {
      TurnZ(v, s.rotCos, s.rotSin);
    } else {
      TurnX(v, s.rotCos, s.rotSin);
    }
  }
  // The axis changes only after a full turn, when the cube is back at its starting pose, so there
  // is no jump. The 36th call flips the sign and restarts the count at 0.
  if (++s.moveCounter >= kMovesPerTurn) {
    s.cubeAxisSign = -s.cubeAxisSign;
    s.moveCounter = 0;
  }
}

HRESULT MoveScoreScene(SceneState& s, IDirect3DDevice3* device, float t) {
  SceneFrame frame = SceneFrameAt(t);
  for (int i = 0; i < 4; ++i) {
    // A light that was not created is passed over, and a refused update leaves the run going.
    if (s.sceneLights[i] && FAILED(s.sceneLights[i]->SetLight(&frame.lights[i]))) {
      OutputDebugStringA("KorvanDD: SetLight failed\r\n");
    }
  }
  D3DMATRIX view;
  // The eye is 5 from the target, since 4 and 3 are the sides of a right triangle, and not
  // straight above it. The view matrix can therefore be built for any finite t.
  if (SUCCEEDED(SetViewMatrix(view, frame.eye, SceneVector{0, 0, 0}, SceneVector{0, 1, 0})) &&
      FAILED(device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view))) {
    OutputDebugStringA("KorvanDD: setting the view failed\r\n");
  }
  TurnSceneGeometry(s);
  return S_OK;
}

HRESULT RenderScoreScene(const SceneState& s, IDirect3DDevice3* device,
                         IDirect3DViewport3* viewport, const RECT& rectangle, bool nullDeviceMode) {
  if (!nullDeviceMode) {
    D3DRECT area;
    area.x1 = rectangle.left;
    area.y1 = rectangle.top;
    area.x2 = rectangle.right;
    area.y2 = rectangle.bottom;
    // Clears the colour alone, as the frame has no z-buffer; what is drawn later covers what came
    // before.
    if (FAILED(viewport->Clear2(1, &area, D3DCLEAR_TARGET, 0, 1.0f, 0))) {
      OutputDebugStringA("KorvanDD: Clear2 failed\r\n");
    }
  }
  if (FAILED(device->BeginScene())) {
    device->EndScene();
    return S_OK;
  }
  SceneBuffers& b = SceneGeometry();
  // Draw failures are not reported: the frame still counts.
  device->SetTexture(0, nullptr);
  D3DMATRIX turn, world;
  SetIdentity(turn);
  GridWorld(world, turn, -5.0f, -5.0f, -5.0f);
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, b.gridVertices, kGridVertexCount,
                               b.gridIndices, kGridIndexCount, 0);
  // A quarter turn about z stands the grid's x direction upright: (1, 0, 0) ends at (5, 5, -5).
  SetRotationZ(turn, kHalfPi);
  GridWorld(world, turn, 5.0f, -5.0f, -5.0f);
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, b.gridVertices, kGridVertexCount,
                               b.gridIndices, kGridIndexCount, 0);
  // A quarter turn backwards about x raises the grid's z direction: (0, 0, 1) ends at (-5, 5, 5).
  // SetRotationX starts from identity, so nothing of the previous turn remains.
  SetRotationX(turn, -kHalfPi);
  GridWorld(world, turn, -5.0f, -5.0f, 5.0f);
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, b.gridVertices, kGridVertexCount,
                               b.gridIndices, kGridIndexCount, 0);

  device->SetTexture(0, GetTexture(s.textureName));
  D3DLIGHT a = {};
  a.dwSize = sizeof(a);
  // Places the sphere and cube at the first light's position. SceneFrameAt keeps that at the
  // origin, so the identity used when the light cannot be read gives the same place.
  if (s.sceneLights[0] && SUCCEEDED(s.sceneLights[0]->GetLight(&a))) {
    Translate(world, a.dvPosition.x, a.dvPosition.y, a.dvPosition.z);
  } else {
    SetIdentity(world);
  }
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, b.sphereVertices,
                               kSphereVertexCount, b.sphereIndices, kSphereIndexCount, 0);
  // Shares the sphere's world transform; the two move differently because TurnSceneGeometry
  // changed their vertices.
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, b.cubeVertices, kCubeVertexCount,
                               b.cubeIndices, kCubeIndexCount, 0);
  device->EndScene();
  return S_OK;
}

}  // namespace korvandd
