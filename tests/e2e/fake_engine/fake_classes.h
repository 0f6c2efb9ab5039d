// Factories of the six fake engine classes.
#pragma once

#include <windows.h>

namespace fake_engine {

// A new object of clsid answering iid, or CLASS_E_CLASSNOTAVAILABLE.
HRESULT CreateFakeObject(REFCLSID clsid, REFIID iid, void** out);
// The class ids this server registers.
const CLSID* const* FakeClassIds(int* count);

}  // namespace fake_engine
