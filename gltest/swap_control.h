// The swap interval of the current context: a swap that waits for the
// display's refresh would time the refresh rate rather than the fill rate.
#pragma once

#include <windows.h>

namespace korvangl {

// What NoSwapWait changed, for RestoreSwapWait.
struct SwapWait {
  bool changed = false;
  int previousInterval = 0;
};

// Whether the driver of dc's current context offers WGL_EXT_swap_control.
bool OffersSwapControl(HDC dc);

// Asks the current context for swaps that do not wait; nothing changes when
// the driver does not offer swap control.
SwapWait NoSwapWait(HDC dc);

// Gives the current context back the interval it had before NoSwapWait.
void RestoreSwapWait(const SwapWait& wait);

}  // namespace korvangl
