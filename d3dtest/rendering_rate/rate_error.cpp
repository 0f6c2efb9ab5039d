// Rendering-rate failure texts.
#include "rate_error.h"

#include <ddraw.h>

#include <cstdint>

#include "korvandd_resources.h"
#include "test_window.h"

namespace korvandd {

// Turns a result code into the message text in three independent steps without shared state: the
// code selects a string id, LoadRateErrorText loads that string and converts it to the ANSI code
// page, and FormatRateError joins it with the caller's text and the error number. Codes outside
// the switch share one general text.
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
    default:
      return IDS_RATE_INTERNAL;
  }
}

std::string LoadRateErrorText(HRESULT code, HINSTANCE module) {
  // With no buffer, LoadStringW answers the resource's own text and its length,
  // so the text comes whole however long it is.
  const wchar_t* text = nullptr;
  int length = LoadStringW(module ? module : testcommon::ModuleInstance(), RateErrorStringId(code),
                           reinterpret_cast<wchar_t*>(&text), 0);
  if (length <= 0 || !text) return std::string();
  // The explicit length keeps the terminator out of the count, so bytes is exactly the size of the
  // string filled below.
  int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string ansi(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, &ansi[0], bytes, nullptr, nullptr);
  return ansi;
}

std::string FormatRateError(const char* text, const char* explanation, HRESULT code) {
  // The unsigned cast and mask leave the low half: 0x887600FF prints as 255.
  return std::string(text) + "\n" + explanation + " (Error #" +
         std::to_string(static_cast<uint32_t>(code) & 0xFFFFu) + ")";
}

}  // namespace korvandd
