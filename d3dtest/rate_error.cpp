// Rendering-rate failure texts.
#include "rate_error.h"

#include <cstdio>

#include "test_window.h"

namespace korvandd {

UINT RateErrorStringId(HRESULT code) {
  switch (static_cast<uint32_t>(code)) {
    case 0x8007000Eu:
      return 5;  // E_OUTOFMEMORY
    case 0x88760037u:
      return 6;  // DDERR_EXCEPTION
    case 0x80004005u:
      return 7;  // E_FAIL
    case 0x8876017Cu:
      return 8;  // DDERR_OUTOFVIDEOMEMORY
    case 0x887601AEu:
      return 9;  // DDERR_SURFACEBUSY
    case 0x887601C2u:
      return 10;  // DDERR_SURFACELOST
    case 0x8876024Bu:
      return 11;  // DDERR_WRONGMODE
    default:
      return 12;
  }
}

std::string LoadRateErrorText(HRESULT code, HINSTANCE module) {
  char buffer[128] = {};
  LoadStringA(module ? module : testcommon::ModuleInstance(), RateErrorStringId(code), buffer,
              sizeof(buffer));
  return buffer;
}

std::string FormatRateError(const char* text, const char* explanation, HRESULT code) {
  char buffer[256] = {};
  snprintf(buffer, sizeof(buffer), "%s\n%s (Error #%u)", text, explanation,
           static_cast<unsigned>(static_cast<uint32_t>(code) & 0xFFFFu));
  return buffer;
}

}  // namespace korvandd
