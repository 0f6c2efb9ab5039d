// The rendering-rate test of kvDD and the DirectX version it reports.
#pragma once

#include <windows.h>

namespace korvandd {

HRESULT RunRenderingRate(float* mps); /* the rendering-rate test, *mps = MPixels/s */
short DirectXVersion();               /* 0,200,300,500,501,600 or -1 */

}  // namespace korvandd
