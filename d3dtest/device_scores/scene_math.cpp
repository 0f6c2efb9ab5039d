// Matrix helpers of the device score scene.
#include "scene_math.h"

#include <cmath>

namespace korvandd {

namespace {

// Builds the matrices the scene passes to Direct3D. The rotations start from identity and
// overwrite four elements, and MultiplyMatrix chains transforms. SetViewMatrix uses the vector
// helpers to make three perpendicular unit axes from an eye, a target and an up hint. Vectors
// shorter than kTiny count as having no direction, which keeps the divisions by length away from
// zero.
constexpr float kTiny = 1e-6f;

SceneVector Minus(const SceneVector& a, const SceneVector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
SceneVector Scaled(const SceneVector& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(const SceneVector& a, const SceneVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const SceneVector& a) { return std::sqrt(Dot(a, a)); }
SceneVector Cross(const SceneVector& a, const SceneVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

void SetIdentity(D3DMATRIX& m) {
  m = D3DMATRIX{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
}

// A positive angle turns y towards z: at a quarter turn (0, 1, 0) becomes (0, 0, 1).
void SetRotationX(D3DMATRIX& m, float angle) {
  SetIdentity(m);
  m._22 = std::cos(angle);
  m._23 = std::sin(angle);
  m._32 = -std::sin(angle);
  m._33 = std::cos(angle);
}

// A positive angle turns x towards y: at a quarter turn (1, 0, 0) becomes (0, 1, 0).
void SetRotationZ(D3DMATRIX& m, float angle) {
  SetIdentity(m);
  m._11 = std::cos(angle);
  m._12 = std::sin(angle);
  m._21 = -std::sin(angle);
  m._22 = std::cos(angle);
}

void MultiplyMatrix(D3DMATRIX& out, const D3DMATRIX& a, const D3DMATRIX& b) {
  // Computed into a copy first, so out may alias a or b.
  const float* pa = &a._11;
  const float* pb = &b._11;
  float result[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      // Row i of b times column j of a, reading each matrix as 16 consecutive floats from _11.
      for (int k = 0; k < 4; ++k) sum += pb[i * 4 + k] * pa[k * 4 + j];
      result[i * 4 + j] = sum;
    }
  }
  float* po = &out._11;
  for (int i = 0; i < 16; ++i) po[i] = result[i];
}

HRESULT SetViewMatrix(D3DMATRIX& m, const SceneVector& eye, const SceneVector& target,
                      const SceneVector& up) {
  SceneVector view = Minus(target, eye);
  float length = Length(view);
  if (length < kTiny) return E_INVALIDARG;
  view = Scaled(view, 1.0f / length);

  // The part of up that is square to the view; when up runs along the view,
  // the y axis and then the z axis take its place.
  SceneVector u = Minus(up, Scaled(view, Dot(up, view)));
  // view.y is the dot product of the y axis with view. With both up and view at (0, 1, 0), this
  // line gives zero as well, and the next one settles on (0, 0, 1).
  if (Length(u) < kTiny) u = Minus(SceneVector{0, 1, 0}, Scaled(view, view.y));
  if (Length(u) < kTiny) u = Minus(SceneVector{0, 0, 1}, Scaled(view, view.z));
  length = Length(u);
  if (length < kTiny) return E_INVALIDARG;
  u = Scaled(u, 1.0f / length);
  // Both inputs are unit length and perpendicular, so right needs no scaling. Up (0, 1, 0) and
  // view (0, 0, 1) give (1, 0, 0), a left-handed frame.
  const SceneVector right = Cross(u, view);

  SetIdentity(m);
  m._11 = right.x;
  m._12 = u.x;
  m._13 = view.x;
  m._21 = right.y;
  m._22 = u.y;
  m._23 = view.y;
  m._31 = right.z;
  m._32 = u.z;
  m._33 = view.z;
  // The fourth row moves the eye to the origin. An eye at (0, 0, -5) looking along +z gives _43 =
  // 5, so the world origin lies 5 in front.
  m._41 = -Dot(right, eye);
  m._42 = -Dot(u, eye);
  m._43 = -Dot(view, eye);
  return S_OK;
}

HRESULT SetProjectionMatrix(D3DMATRIX& m, float fov, float aspect, float nearPlane,
                            float farPlane) {
  if (std::fabs(farPlane - nearPlane) < 0.01f) return E_INVALIDARG;
  if (std::fabs(std::sin(fov / 2)) < 0.01f) return E_INVALIDARG;
  const float c = std::cos(fov / 2) / std::sin(fov / 2);
  // Maps depth to 0 at the near plane and 1 at the far one after the divide by w. For planes 1 and
  // 100, q is about 1.0101: z = 1 gives 0, and z = 100 gives 100 / 100 = 1.
  const float q = farPlane / (farPlane - nearPlane);
  m = D3DMATRIX{};
  m._11 = aspect * c;
  m._22 = c;
  m._33 = q;
  m._34 = 1.0f;
  m._43 = -q * nearPlane;
  return S_OK;
}

}  // namespace korvandd
