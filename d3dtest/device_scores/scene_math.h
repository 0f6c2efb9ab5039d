// 4x4 matrix helpers of the device score scene. Matrices are row-major and
// transform row vectors (v' = v x M), as D3DMATRIX does.
#pragma once

#include "ddraw_uuids.h"

namespace korvandd {

struct SceneVector {
  float x, y, z;
};

void SetIdentity(D3DMATRIX& m);
// Rotations by angle radians about the x and the z axis.
void SetRotationX(D3DMATRIX& m, float angle);
void SetRotationZ(D3DMATRIX& m, float angle);
// out = b x a: a vertex is transformed by b first, then by a. out may be a or b.
void MultiplyMatrix(D3DMATRIX& out, const D3DMATRIX& a, const D3DMATRIX& b);
// A look-at view matrix; E_INVALIDARG (m untouched) when eye and target meet
// or no up direction can be found.
HRESULT SetViewMatrix(D3DMATRIX& m, const SceneVector& eye, const SceneVector& target,
                      const SceneVector& up);
// A perspective projection; E_INVALIDARG (m untouched) for near == far or a
// field of view whose half has no sine.
HRESULT SetProjectionMatrix(D3DMATRIX& m, float fov, float aspect, float nearPlane, float farPlane);

}  // namespace korvandd
