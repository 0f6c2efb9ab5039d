// IObjectSafety option changes of the test objects.
#include "frame_object.h"

namespace testcommon {

HRESULT ChangeSafetyOptions(DWORD* current, DWORD mask, DWORD enabled) {
  if ((mask & ~kSupportedSafetyOptions) != 0) return E_FAIL;
  *current = (*current & ~mask) | (enabled & mask);
  return S_OK;
}

}  // namespace testcommon
