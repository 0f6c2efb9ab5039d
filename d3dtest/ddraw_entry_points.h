// DirectDraw's two creation functions of the device score test, looked up in
// ddraw.dll at run time so the module loads on a machine without it.
#pragma once

#include "ddraw_uuids.h"

namespace korvandd {

using DirectDrawCreateFn = HRESULT(WINAPI*)(GUID* driver, IDirectDraw** ddraw, IUnknown* outer);
using DirectDrawEnumerateAFn = HRESULT(WINAPI*)(LPDDENUMCALLBACKA callback, void* context);

struct DirectDrawEntryPoints {
  DirectDrawCreateFn create = nullptr;
  DirectDrawEnumerateAFn enumerate = nullptr;
};

// Loads ddraw.dll on first use and keeps it for the module's life; members
// are null when the library or a function is missing.
const DirectDrawEntryPoints& DirectDrawEntries();

}  // namespace korvandd
