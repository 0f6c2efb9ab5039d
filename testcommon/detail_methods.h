// The detail methods of a rendering-rate test object: one detail, the duration
// of the module's last timed pass, labelled "Time (s)".
#pragma once

#include <windows.h>
#include <oleauto.h>

namespace testcommon {

inline constexpr char kTimeDetailLabel[] = "Time (s)";

// *pVal = 1.
HRESULT RateDetailCount(short* pVal);
// *pVal = a new string "Time (s)" (null when it cannot be allocated), any index.
HRESULT RateDetailDescription(short index, BSTR* pVal);
// *pVal = the last timed pass's duration in seconds, any index.
HRESULT RateDetailValue(short index, float* pVal);

// The 8-bit text as a new wide string: MultiByteToWideChar in the ANSI code
// page; null when it cannot be allocated.
BSTR AnsiToBstr(const char* text);

}  // namespace testcommon
