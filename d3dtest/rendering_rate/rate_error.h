// Set-up failure messages of the rendering-rate context: the failed step, the
// string-table text for the result code and the error number.
#pragma once

#include <windows.h>

#include <string>

namespace korvandd {

// String-table id (5 .. 12) of the text explaining a result code.
UINT RateErrorStringId(HRESULT code);

// "<text>\n<explanation> (Error #<low 16 bits of code>)", whole.
std::string FormatRateError(const char* text, const char* explanation, HRESULT code);

// The explanation for a code from a module's string table (by default the
// module holding this code), whole; empty when the table has none.
std::string LoadRateErrorText(HRESULT code, HINSTANCE module = nullptr);

}  // namespace korvandd
