// Device choice and device creation of the rendering-rate context.
#pragma once

#include "ddraw_uuids.h"

#include "dd_module_state.h"

namespace korvandd {

struct RateContext;

// DDBD_ flag of a display depth in bits; 0 for a depth no device renders.
DWORD DepthFlagForBits(DWORD bits);

// Smallest z-buffer depth in bits among DDBD_ flags (0 when none).
DWORD SmallestZBufferDepth(DWORD depthFlags);

// One enumerated device: takes it into choice when it suits the display depth.
// Answers whether the enumeration goes on.
bool ConsiderRateDevice(RateDeviceChoice& choice, DWORD displayDepthFlag, const GUID* guid,
                        const char* description, const char* name, const D3DDEVICEDESC* hardware,
                        const D3DDEVICEDESC* software);

// Enumerates the Direct3D devices into the module's rateDevice.
HRESULT ChooseRateDevice(IDirect3D* d3d, DWORD displayDepthFlag);

// Back buffer, z-buffer and device of the chosen device for this size.
HRESULT CreateRateDevice(RateContext& context, int width, int height);

}  // namespace korvandd
