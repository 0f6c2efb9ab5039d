// DirectDraw's entry points, found in DDRAW.DLL at run time: the module must
// load (and say "no DirectDraw") on a machine without it, so it does not import
// the library. Every DirectDraw object of the module is created through here.
#pragma once

#include "ddraw_uuids.h"

namespace korvandd {

using DirectDrawCreateFn = HRESULT(WINAPI*)(GUID* guid, IDirectDraw** out, IUnknown* outer);
using DirectDrawCreateExFn = HRESULT(WINAPI*)(GUID* guid, void** out, REFIID iid, IUnknown* outer);
using DirectDrawEnumerateExFn = HRESULT(WINAPI*)(LPDDENUMCALLBACKEXA callback, void* context,
                                                 DWORD flags);

struct DirectDrawEntryPoints {
  DirectDrawCreateFn create = nullptr;
  DirectDrawCreateExFn createEx = nullptr;
  DirectDrawEnumerateExFn enumerateEx = nullptr;
  // Why an entry point is missing: the library's load failure, or
  // ERROR_PROC_NOT_FOUND as an HRESULT for a library without it. S_OK when all are there.
  HRESULT loadResult = S_OK;
};

// Loads a library file and looks up the three entry points. A library that
// loads stays loaded for the process: freeing it while this module detaches
// is not allowed from DllMain, and the objects made from it may outlive calls.
DirectDrawEntryPoints LoadDirectDrawEntryPoints(const char* fileName);

// DDRAW.DLL's entry points, loaded on first use (or the ones a test installed).
const DirectDrawEntryPoints& DirectDraw();

// Installs entry points for tests (null: DDRAW.DLL's again); answers the previous fake.
const DirectDrawEntryPoints* SetDirectDrawEntryPoints(const DirectDrawEntryPoints* fake);

// DirectDrawCreate through DirectDraw(); the load failure when it is missing.
HRESULT CreateDirectDraw(GUID* guid, IDirectDraw** out);

// DirectDrawCreateEx and DirectDrawEnumerateExA likewise.
HRESULT CreateDirectDrawEx(GUID* guid, REFIID iid, void** out);
HRESULT EnumerateDirectDraw(LPDDENUMCALLBACKEXA callback, void* context, DWORD flags);

}  // namespace korvandd
