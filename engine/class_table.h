// The engine's classes: class id, ProgID, name and creation function of each.
#pragma once

#include <windows.h>

#include <cstddef>

namespace kv98 {

struct EngineClass {
  const CLSID* clsid;
  const wchar_t* progId;
  const wchar_t* name;
  HRESULT (*create)(REFIID riid, void** ppv);
};

extern const EngineClass kEngineClasses[];
extern const size_t kEngineClassCount;

// The class with this id, or nullptr.
const EngineClass* FindEngineClass(REFCLSID clsid);

}  // namespace kv98
