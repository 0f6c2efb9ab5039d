// The engine's own settings under HKCU\Software\Korvane\Engine. "QuickMs"
// (DWORD) caps the length of every timed measurement; tests set it to run fast.
#pragma once

#include <windows.h>

namespace kv98 {

// The time a measurement may take: normalMs, or less when QuickMs asks for it.
DWORD MeasureMs(DWORD normalMs);

}  // namespace kv98
