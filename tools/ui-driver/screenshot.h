// A window's picture as a 24-bit BMP file, taken from the screen (what the
// user sees).
#pragma once

#include <windows.h>

#include <string>

namespace uidriver {

bool SaveWindowBitmap(HWND hwnd, const std::wstring& path);

}  // namespace uidriver
