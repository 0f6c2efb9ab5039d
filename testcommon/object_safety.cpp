// IObjectSafety option changes of the test objects.
#include "frame_object.h"

namespace testcommon {

// The options named in mask take their value from enabled; the others keep
// theirs. The older formula (current AND NOT enabled) OR mask switched an
// option on when a caller asked to switch it off (mask set, enabled clear) and
// off when asked to switch it on, so it is not used.
HRESULT ChangeSafetyOptions(DWORD* current, DWORD mask, DWORD enabled) {
  if ((mask & ~kSupportedSafetyOptions) != 0) return E_FAIL;
  *current = (*current & ~mask) | (enabled & mask);
  return S_OK;
}

}  // namespace testcommon
