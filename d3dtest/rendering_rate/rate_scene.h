// The rendering-rate scene: light, materials, viewport, matrices and the
// execute buffer.
#pragma once

#include "ddraw_uuids.h"

namespace korvandd {

struct RateContext;

// Perspective: _11 = _22 = 2, _33 = (a / b)(c / (c - b)), _34 = a / b,
// _43 = -(c / (c - b)) a.
D3DMATRIX SetRateProjection(double a, double b, double c);

// The viewport for width x height (D3DVIEWPORT, 44 bytes).
D3DVIEWPORT RateViewport(int width, int height);

// The rotation about the vertical axis by angle radians.
D3DMATRIX RateWorldRotation(double angle);

HRESULT CreateRateScene(RateContext& context);
HRESULT SetRateViewport(RateContext& context);
// Releases the execute buffer, materials, matrices, light and viewport.
void ReleaseRateScene(RateContext& context);

}  // namespace korvandd
