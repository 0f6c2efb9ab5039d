// The splash screen's controls: text, place (twips, inside Frame1 except
// Frame1 itself), Arial font, tool tip and pop-up help topic.
#pragma once

#include <windows.h>

#include <array>

#include "form1_ids.h"
#include "layout.h"

namespace korvane::ui {

struct SplashControlDef {
  int id;
  const wchar_t* text;  // nullptr: set at load (version, warning line)
  TwipRect rect;        // relative to Frame1, except Frame1 itself
  FontStyle font;
  DWORD align;  // SS_LEFT or SS_RIGHT
  bool autoSize;
  bool clickToDismissTip;
  int popupTopic;
};

inline constexpr int kSplashClientWidth = 7380;
inline constexpr int kSplashClientHeight = 4245;
inline constexpr TwipRect kSplashFrameRect{150, 120, 7080, 4050};

// The logo's size in pixels when its bitmap cannot be read.
inline constexpr SIZE kLogoSize{458, 92};
// Index of Picture1 in kSplashControls.
inline constexpr size_t kPictureIndex = 2;

constexpr FontStyle ArialFont(int centiPoints, bool bold) {
  return FontStyle{L"Arial", centiPoints, bold};
}

// Frame1 first; the rest inside it. Logo size fixed by the artwork.
// clang-format off
inline constexpr std::array<SplashControlDef, 9> kSplashControls{{
  // id                  text                                  place (twips)             font                     align     auto   tip    pop-up
  {kSplashFrame1Id,      L"",                                  kSplashFrameRect,         ArialFont(825, false),   SS_LEFT,  false, true,  10018},
  {kLblCompanyProductId, L"Zentrix",                           {2520, 240, 3555, 435},   ArialFont(1800, true),   SS_LEFT,  true,  true,  10024},
  {kPicture1Id,          L"",                                  {1920, 720, 4935, 1095},  ArialFont(825, false),   SS_LEFT,  false, true,  10025},
  {kSplashLabel1Id,      L"The Zentrix Test and Tune-Up Kit",  {360, 1920, 6495, 375},   ArialFont(1425, true),   SS_LEFT,  false, true,  10032},
  {kLblPlatformId,       L"for Windows 95, 98, NT, and 2000",  {1830, 2340, 5025, 360},  ArialFont(1575, true),   SS_RIGHT, true,  true,  10023},
  {kLblVersionId,        nullptr,                              {4200, 2700, 2640, 285},  ArialFont(1200, true),   SS_RIGHT, true,  false, 10022},
  {kLblCopyrightId,      L"Copyright \u00A9 2026 Zentrix",     {4560, 3060, 2415, 255},  ArialFont(825, false),   SS_LEFT,  false, false, 10021},
  {kLblCompanyId,        L"Zentrix Labs",                      {4560, 3270, 2415, 255},  ArialFont(825, false),   SS_LEFT,  false, false, 10020},
  {kLblWarningId,        nullptr,                              {150, 3660, 6855, 195},   ArialFont(825, false),   SS_RIGHT, false, false, 10019},
}};
// clang-format on

}  // namespace korvane::ui
