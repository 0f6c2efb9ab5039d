// Reads the engine's settings from the current user's registry.
#include "engine_settings.h"

#include <algorithm>

namespace kv98 {

DWORD MeasureMs(DWORD normalMs) {
  DWORD quick = 0;
  DWORD size = sizeof(quick);
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Korvane\\Engine", L"QuickMs",
                                      RRF_RT_REG_DWORD, nullptr, &quick, &size);
  if (status != ERROR_SUCCESS || quick == 0) return normalMs;
  return std::min(normalMs, quick);
}

}  // namespace kv98
