// Rendering-rate failure texts.
#include "rate_error.h"

#include <ddraw.h>

#include <cstdio>

#include "korvandd_resources.h"
#include "test_window.h"

namespace korvandd {

UINT RateErrorStringId(HRESULT code) {
  switch (code) {
    case E_OUTOFMEMORY:
      return IDS_RATE_OUT_OF_MEMORY;
    case DDERR_EXCEPTION:
      return IDS_RATE_EXCEPTION;
    case E_FAIL:
      return IDS_RATE_GENERIC;
    case DDERR_OUTOFVIDEOMEMORY:
      return IDS_RATE_OUT_OF_VIDEO_MEMORY;
    case DDERR_SURFACEBUSY:
      return IDS_RATE_SURFACE_BUSY;
    case DDERR_SURFACELOST:
      return IDS_RATE_SURFACE_LOST;
    case DDERR_WRONGMODE:
      return IDS_RATE_WRONG_MODE;
    // Codes without a text of their own, success codes included, share the internal-error text.
    default:
      return IDS_RATE_INTERNAL;
  }
}

std::string LoadRateErrorText(HRESULT code, HINSTANCE module) {
  // Zero-filled, so a string that cannot be loaded gives an empty text; longer strings are cut to
  // 127 characters.
  char buffer[128] = {};
  LoadStringA(module ? module : testcommon::ModuleInstance(), RateErrorStringId(code), buffer,
              sizeof(buffer));
  return buffer;
}

std::string FormatRateError(const char* text, const char* explanation, HRESULT code) {
  char buffer[256] = {};
  // Only the low 16 bits are shown: DDERR_SURFACELOST, 0x887601C2, appears as Error #450. A
  // message beyond 255 characters is cut but still null-terminated.
  snprintf(buffer, sizeof(buffer), "%s\n%s (Error #%u)", text, explanation,
           static_cast<unsigned>(static_cast<uint32_t>(code) & 0xFFFFu));
  return buffer;
}

}  // namespace korvandd
