// The rendering-rate scene: one point light, a black background, a green
// triangle material and the execute buffer that draws the triangle.
#include "rate_scene.h"

#include <cmath>

#include "execute_buffer.h"
#include "hresult_check.h"
#include "rate_context.h"

namespace korvandd {

namespace {

// Builds the scene's fixed values in small helpers and hands them to Direct3D in CreateRateScene,
// which stores every object and handle in the shared RateContext. The context needs its Direct3D
// object and device first, and its size before SetRateViewport. Creation stops at the first
// failure and leaves what was made in the context, where ReleaseRateScene can clear a partly built
// scene.
D3DCOLORVALUE Color(float r, float g, float b, float a) {
  D3DCOLORVALUE c;
  c.r = r;
  c.g = g;
  c.b = b;
  c.a = a;
  return c;
}

D3DLIGHT RateLight() {
  D3DLIGHT l = {};
  l.dwSize = sizeof(l);
  l.dltType = D3DLIGHT_POINT;
  l.dcvColor = Color(1, 1, 1, 1);
  l.dvPosition.x = 1.0f;
  l.dvPosition.y = -1.0f;
  l.dvPosition.z = -1.0f;
  l.dvAttenuation0 = 1.0f;
  l.dvAttenuation1 = 0.1f;
  l.dvAttenuation2 = 0.0f;
  return l;
}

D3DMATERIAL BackgroundMaterial() {
  D3DMATERIAL m = {};
  m.dwSize = sizeof(m);
  m.dwRampSize = 1;
  return m;
}

D3DMATERIAL TriangleMaterial() {
  D3DMATERIAL m = {};
  m.dwSize = sizeof(m);
  m.diffuse = Color(0, 1, 0, 0);
  m.ambient = Color(0, 0.4f, 0, 0);
  m.specular = Color(1, 1, 1, 0);
  m.emissive = Color(0, 0, 0, 0);
  m.power = 20.0f;
  m.dwRampSize = 256;
  return m;
}

HRESULT MakeMatrix(IDirect3DDevice* device, const D3DMATRIX& value, D3DMATRIXHANDLE* handle) {
  // The handle is written before the value is set, so if SetMatrix fails ReleaseRateScene still
  // finds the handle and deletes it.
  KV_RETURN_IF_FAILED(device->CreateMatrix(handle));
  return device->SetMatrix(*handle, const_cast<D3DMATRIX*>(&value));
}

HRESULT MakeMaterial(IDirect3D* d3d, IDirect3DDevice* device, const D3DMATERIAL& value,
                     Microsoft::WRL::ComPtr<IDirect3DMaterial>& material,
                     D3DMATERIALHANDLE* handle) {
  KV_RETURN_IF_FAILED(d3d->CreateMaterial(&material, nullptr));
  KV_RETURN_IF_FAILED(material->SetMaterial(const_cast<D3DMATERIAL*>(&value)));
  return material->GetHandle(device, handle);
}

}  // namespace

D3DMATRIX SetRateProjection(double a, double b, double c) {
  double d = a / b;
  // Depth runs from 0 at z = b to 1 at z = c, so b must not be 0 or equal to c. With (0.5, 1,
  // 1000), _33 is about 0.5005, _34 is 0.5 and _43 about -0.5005: z = 1 gives 0 / 0.5 = 0, and z =
  // 1000 gives about 500 / 500 = 1.
  double q = c / (c - b);
  D3DMATRIX m = {};
  m._11 = 2.0f;
  m._22 = 2.0f;
  m._33 = static_cast<float>(d * q);
  m._34 = static_cast<float>(d);
  m._43 = static_cast<float>(-(q * a));
  return m;
}

D3DVIEWPORT RateViewport(int width, int height) {
  D3DVIEWPORT v = {};
  v.dwSize = sizeof(v);
  v.dwX = 0;
  v.dwY = 0;
  v.dwWidth = width;
  v.dwHeight = height;
  // Half the size per unit makes the range -1 to 1 span the whole width: 640 pixels give a scale
  // of 320.
  v.dvScaleX = width / 2.0f;
  v.dvScaleY = height / 2.0f;
  v.dvMaxX = 1.0f;
  v.dvMaxY = 1.0f;
  v.dvMinZ = 0.0f;
  v.dvMaxZ = 0.0f;
  return v;
}

D3DMATRIX RateWorldRotation(double angle) {
  D3DMATRIX m = {};
  float c = static_cast<float>(std::cos(angle));
  float s = static_cast<float>(std::sin(angle));
  m._11 = c;
  // Direct3D multiplies row vectors from the left, so a quarter turn (c = 0, s = 1) takes the
  // point (1, 0, 0) to (0, 0, -1).
  m._13 = -s;
  m._22 = 1.0f;
  m._31 = s;
  m._33 = c;
  m._44 = 1.0f;
  return m;
}

HRESULT CreateRateScene(RateContext& ctx) {
  IDirect3D* d3d = ctx.d3d.Get();
  IDirect3DDevice* device = ctx.device.Get();

  KV_RETURN_IF_FAILED(d3d->CreateLight(&ctx.light, nullptr));
  D3DLIGHT light = RateLight();
  KV_RETURN_IF_FAILED(ctx.light->SetLight(&light));

  // The background material comes before the viewport setup because SetBackground takes its
  // handle.
  KV_RETURN_IF_FAILED(MakeMaterial(d3d, device, BackgroundMaterial(), ctx.backgroundMaterial,
                                   &ctx.backgroundHandle));

  KV_RETURN_IF_FAILED(d3d->CreateViewport(&ctx.viewport, nullptr));
  KV_RETURN_IF_FAILED(device->AddViewport(ctx.viewport.Get()));
  KV_RETURN_IF_FAILED(ctx.viewport->SetBackground(ctx.backgroundHandle));
  KV_RETURN_IF_FAILED(ctx.viewport->AddLight(ctx.light.Get()));

  // The projection must be filled in before MakeMatrix passes its value to the device; the world
  // and view matrices already have values from the context's initializers.
  ctx.projectionMatrix = SetRateProjection(0.5, 1.0, 1000.0);
  KV_RETURN_IF_FAILED(MakeMatrix(device, ctx.worldMatrix, &ctx.worldHandle));
  KV_RETURN_IF_FAILED(MakeMatrix(device, ctx.viewMatrix, &ctx.viewHandle));
  KV_RETURN_IF_FAILED(MakeMatrix(device, ctx.projectionMatrix, &ctx.projectionHandle));

  KV_RETURN_IF_FAILED(
      MakeMaterial(d3d, device, TriangleMaterial(), ctx.triangleMaterial, &ctx.triangleHandle));

  D3DEXECUTEBUFFERDESC desc = {};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = D3DDEB_BUFSIZE;
  desc.dwBufferSize = kExecuteBufferSize;
  KV_RETURN_IF_FAILED(device->CreateExecuteBuffer(&desc, &ctx.executeBuffer, nullptr));
  ExecuteHandles handles;
  // The buffer is filled from these handle values, so the three matrices and the triangle material
  // must exist by now. Recreating one of them means filling the buffer again.
  handles.world = ctx.worldHandle;
  handles.view = ctx.viewHandle;
  handles.projection = ctx.projectionHandle;
  handles.triangleMaterial = ctx.triangleHandle;
  KV_RETURN_IF_FAILED(FillExecuteBuffer(ctx.executeBuffer.Get(), handles));
  D3DEXECUTEDATA data = RateExecuteData();
  return ctx.executeBuffer->SetExecuteData(&data);
}

HRESULT SetRateViewport(RateContext& ctx) {
  // Without a scene there is no viewport to size, and the caller gets E_FAIL rather than a null
  // call.
  if (!ctx.viewport) return E_FAIL;
  D3DVIEWPORT v = RateViewport(ctx.width, ctx.height);
  return ctx.viewport->SetViewport(&v);
}

// Tearing down leaves nothing to undo, so the results of the deletes are not used.
void ReleaseRateScene(RateContext& ctx) {
  // The execute buffer goes first, since its contents refer to the materials and matrices released
  // after it.
  ctx.executeBuffer.Reset();
  ctx.backgroundMaterial.Reset();
  ctx.triangleMaterial.Reset();
  ctx.backgroundHandle = ctx.triangleHandle = 0;
  if (ctx.device) {
    // Matrices are bare handles, not COM objects, so only the device can delete them. The scene
    // must therefore be released while ctx.device is still set.
    for (D3DMATRIXHANDLE* h : {&ctx.worldHandle, &ctx.viewHandle, &ctx.projectionHandle}) {
      if (*h) ctx.device->DeleteMatrix(*h);
    }
  }
  ctx.worldHandle = ctx.viewHandle = ctx.projectionHandle = 0;
  ctx.light.Reset();
  if (ctx.viewport && ctx.device) ctx.device->DeleteViewport(ctx.viewport.Get());
  ctx.viewport.Reset();
}

}  // namespace korvandd
