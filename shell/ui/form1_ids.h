// Window classes and control ids of the main window and the splash screen,
// shared with the UI driver that finds and presses them.
#pragma once

namespace korvane::ui {

inline constexpr wchar_t kForm1Class[] = L"KorvaneForm1";
inline constexpr wchar_t kForm1Caption[] = L"Korvane";
inline constexpr wchar_t kSplashClass[] = L"KorvaneSplash";

// Check1(index) has id kCheck1Id + index, index 0 .. 7.
constexpr int kCheck1Id = 100;
constexpr int kCheck1Count = 8;
constexpr int kGoId = 200;
constexpr int kText1Id = 201;
constexpr int kUpDown1Id = 202;
constexpr int kLabel1Id = 203;
constexpr int kText2Id = 204;
constexpr int kFrame1Id = 205;
constexpr int kFrame2Id = 206;
constexpr int kLabel2Id = 207;
// The Go's progress bar under the status text, inside Frame2.
constexpr int kProgressId = 208;
// The system menu's Stop command (system menu ids keep their low four bits 0).
constexpr unsigned kSysStopCommand = 0x0110;
// The system menu's History… command: writes and opens the history page.
constexpr unsigned kSysHistoryCommand = 0x0120;
// Asks "Stop after the current test?"; posted when Esc is seen during a Go.
constexpr unsigned kAskStopMessage = 0x8000 + 20;  // WM_APP + 20

// Splash controls.
constexpr int kSplashFrame1Id = 300;
constexpr int kLblCompanyProductId = 301;
constexpr int kPicture1Id = 302;
constexpr int kSplashLabel1Id = 303;
constexpr int kLblPlatformId = 304;
constexpr int kLblVersionId = 305;
constexpr int kLblCopyrightId = 306;
constexpr int kLblCompanyId = 307;
constexpr int kLblWarningId = 308;

}  // namespace korvane::ui
