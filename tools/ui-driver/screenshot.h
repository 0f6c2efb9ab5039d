// A window's picture as a 24-bit BMP file, taken from the screen (what the
// user sees), and a look at whether a captured picture shows a drawn frame.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace uidriver {

// Screen pixels of a rectangle, bottom-up rows of 24-bit BGR padded to 4 bytes.
struct ScreenPicture {
  RECT rect{};  // on the screen
  int stride = 0;
  std::vector<BYTE> bits;
};

bool CaptureScreenRect(const RECT& rect, ScreenPicture* out);
bool SaveBitmap(const ScreenPicture& picture, const std::wstring& path);
bool SaveWindowBitmap(HWND hwnd, const std::wstring& path);

// Distinct colours inside part (screen coordinates, clipped to the picture).
// A blank or erased window holds one or a few; a shaded 3D frame thousands.
size_t DistinctColours(const ScreenPicture& picture, const RECT& part);

}  // namespace uidriver
