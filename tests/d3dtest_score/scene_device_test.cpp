// The scene on stub Direct3D interfaces: which refusals fail the set-up of
// its device objects, the untextured draw when the texture is missing, and
// where the floor and the two walls are placed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_scores/score_scene.h"
#include "device_scores/score_scene_buffers.h"
#include "device_scores/texture_container.h"
#include "directx_doubles.h"

namespace {

using ddscore_test::CallLog;

class SceneD3D final : public ddscore_test::StubDirect3D3 {
 public:
  using StubDirect3D3::StubDirect3D3;
  STDMETHODIMP CreateMaterial(IDirect3DMaterial3** out, IUnknown*) override {
    const HRESULT hr = Answer("CreateMaterial");
    *out = SUCCEEDED(hr) ? new ddscore_test::StubDirect3DMaterial3(log()) : nullptr;
    return hr;
  }
  STDMETHODIMP CreateLight(IDirect3DLight** out, IUnknown*) override {
    const HRESULT hr = Answer("CreateLight");
    *out = SUCCEEDED(hr) ? new ddscore_test::StubDirect3DLight(log()) : nullptr;
    return hr;
  }
};

// Hands out its Direct3D, has no render target, and keeps the world
// transforms and textures set and the draws made.
class SceneDevice final : public ddscore_test::StubDirect3DDevice3 {
 public:
  SceneDevice(CallLog* log, IDirect3D3* d3d) : StubDirect3DDevice3(log), d3d_(d3d) {}
  STDMETHODIMP GetDirect3D(IDirect3D3** out) override {
    const HRESULT hr = Answer("GetDirect3D");
    *out = nullptr;
    if (SUCCEEDED(hr)) {
      d3d_->AddRef();
      *out = d3d_;
    }
    return hr;
  }
  // No render target: textures are not made on this device.
  STDMETHODIMP GetRenderTarget(IDirectDrawSurface4** out) override {
    *out = nullptr;
    Answer("GetRenderTarget");
    return E_NOTIMPL;
  }
  STDMETHODIMP SetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* m) override {
    if (state == D3DTRANSFORMSTATE_WORLD) worlds.push_back(*m);
    return Answer("SetTransform");
  }
  STDMETHODIMP SetTexture(DWORD, IDirect3DTexture2* texture) override {
    textures.push_back(texture);
    return Answer("SetTexture");
  }
  STDMETHODIMP DrawIndexedPrimitive(D3DPRIMITIVETYPE, DWORD, void* vertices, DWORD, WORD*, DWORD,
                                    DWORD) override {
    drawn.push_back({vertices, worlds.empty() ? D3DMATRIX{} : worlds.back()});
    return Answer("DrawIndexedPrimitive");
  }

  struct Draw {
    const void* vertices;
    D3DMATRIX world;
  };
  std::vector<D3DMATRIX> worlds;
  std::vector<IDirect3DTexture2*> textures;
  std::vector<Draw> drawn;

 private:
  IDirect3D3* d3d_;
};

// One stub set: Direct3D, device and viewport, released at the end.
struct StubScene {
  CallLog log;
  SceneD3D* d3d = new SceneD3D(&log);
  SceneDevice* device = new SceneDevice(&log, d3d);
  ddscore_test::StubDirect3DViewport3* viewport = new ddscore_test::StubDirect3DViewport3(&log);
  ~StubScene() {
    viewport->Release();
    device->Release();
    d3d->Release();
  }
  int Count(const std::string& method) const {
    int n = 0;
    for (const auto& c : log.calls) n += c == method;
    return n;
  }
};

TEST(SceneDeviceObjects, OnlyDirect3DTheMaterialAndTheLightsFailTheSetUp) {
  const struct {
    const char* refused;
    HRESULT result;
  } cases[] = {
      {"", S_OK},
      {"GetDirect3D", E_FAIL},
      {"CreateMaterial", E_FAIL},
      {"CreateLight", E_FAIL},
      // A driver that refuses one of these still gets the scene scored.
      {"SetMaterial", S_OK},
      {"GetHandle", S_OK},
      {"SetLightState", S_OK},
      {"SetTextureStageState", S_OK},
      {"SetRenderState", S_OK},
      {"SetTransform", S_OK},
      {"AddLight", S_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    StubScene stubs;
    stubs.log.failing = c.refused;
    korvandd::SceneState scene;
    const HRESULT hr = korvandd::InitSceneDeviceObjects(scene, stubs.device, stubs.viewport);
    EXPECT_EQ(hr, c.result);
    if (SUCCEEDED(hr) && SUCCEEDED(c.result)) {
      // The set-up went on to its end: every state asked for, four lights.
      EXPECT_EQ(stubs.Count("SetLightState"), 2);
      EXPECT_EQ(stubs.Count("SetTextureStageState"), 5);
      EXPECT_EQ(stubs.Count("SetRenderState"), 2);
      EXPECT_EQ(stubs.Count("SetTransform"), 2);
      EXPECT_EQ(stubs.Count("AddLight"), 4);
      for (const auto& light : scene.sceneLights) EXPECT_TRUE(light);
    }
    korvandd::ReleaseSceneDeviceObjects(scene);
    EXPECT_FALSE(scene.sceneMaterial);
  }
  korvandd::SceneState scene;
  EXPECT_EQ(korvandd::InitSceneDeviceObjects(scene, nullptr, nullptr), E_INVALIDARG);
}

// A texture that cannot be loaded (a name without extension) leaves the
// scene to draw its sphere and cube untextured.
TEST(SceneDraw, WithoutItsTextureTheSceneStillBuildsAndDrawsUntextured) {
  korvandd::Textures().clear();
  korvandd::SceneState scene;
  scene.textureName = "terrain";
  EXPECT_EQ(korvandd::BuildScoreScene(scene), S_OK);
  EXPECT_EQ(korvandd::FindTexture("terrain"), nullptr);

  StubScene stubs;
  ASSERT_EQ(korvandd::InitSceneDeviceObjects(scene, stubs.device, stubs.viewport), S_OK);
  stubs.device->textures.clear();
  EXPECT_EQ(
      korvandd::RenderScoreScene(scene, stubs.device, stubs.viewport, RECT{0, 0, 64, 48}, false),
      S_OK);
  EXPECT_EQ(stubs.device->textures, (std::vector<IDirect3DTexture2*>{nullptr, nullptr}));
  EXPECT_EQ(stubs.device->drawn.size(), 5u) << "three grids, the sphere, the cube";
  korvandd::ReleaseSceneDeviceObjects(scene);
  korvandd::Textures().clear();
}

struct Point {
  float x, y, z;
};

// A point through a world transform, as Direct3D applies it (row vector).
Point Transform(const D3DMATRIX& m, const D3DVERTEX& v) {
  return {v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41,
          v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
          v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43};
}

// The grid's corners (r, c) = (0, 0), (107, 0), (0, 107), (107, 107) land on
// the floor y = -5 and the walls x = 5 and z = 5 of the box -5 .. 5.
TEST(SceneDraw, TheFloorAndTheWallsCloseTheBoxAroundTheScene) {
  korvandd::SceneState scene;
  korvandd::BuildSceneBuffers(korvandd::SceneGeometry());
  StubScene stubs;
  ASSERT_EQ(korvandd::InitSceneDeviceObjects(scene, stubs.device, stubs.viewport), S_OK);
  EXPECT_EQ(
      korvandd::RenderScoreScene(scene, stubs.device, stubs.viewport, RECT{0, 0, 64, 48}, true),
      S_OK);
  ASSERT_EQ(stubs.device->drawn.size(), 5u);
  const korvandd::SceneBuffers& b = korvandd::SceneGeometry();
  const D3DVERTEX corners[4] = {b.gridVertices[0], b.gridVertices[107 * 108], b.gridVertices[107],
                                b.gridVertices[107 * 108 + 107]};
  const struct {
    const char* name;
    Point want[4];
  } grids[] = {
      {"floor", {{-5, -5, -5}, {5, -5, -5}, {-5, -5, 5}, {5, -5, 5}}},
      {"wall x = 5", {{5, -5, -5}, {5, 5, -5}, {5, -5, 5}, {5, 5, 5}}},
      {"wall z = 5", {{-5, -5, 5}, {5, -5, 5}, {-5, 5, 5}, {5, 5, 5}}},
  };
  for (int g = 0; g < 3; ++g) {
    SCOPED_TRACE(grids[g].name);
    EXPECT_EQ(stubs.device->drawn[g].vertices, static_cast<const void*>(b.gridVertices));
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const Point p = Transform(stubs.device->drawn[g].world, corners[i]);
      EXPECT_NEAR(p.x, grids[g].want[i].x, 1e-4f);
      EXPECT_NEAR(p.y, grids[g].want[i].y, 1e-4f);
      EXPECT_NEAR(p.z, grids[g].want[i].z, 1e-4f);
    }
  }
  korvandd::ReleaseSceneDeviceObjects(scene);
}

}  // namespace
