// The test modules' one way to show a message box, so tests can see, answer
// and count them, and an unattended run can take them down instead of a
// person.
#pragma once

#include <windows.h>

#include <string>

namespace testcommon {

// The process-wide unattended switch. The main program sets this environment
// variable to the full path of a notice file before an unattended Go; while
// it is set and not empty, no message box is shown: each one is appended to
// that file as one line, "caption TAB text CR LF", in the ANSI code page,
// with backslash, tab, CR and LF in caption and text written as \\, \t, \r
// and \n, and the box answers IDOK. Unset, the boxes are shown as always.
inline constexpr char kUnattendedVariable[] = "KORVANE_UNATTENDED";

// Sees a message box instead of the user; answers the button "pressed".
using MessageBoxHook = int (*)(HWND owner, const char* text, const char* caption, UINT type);

// The installed hook, else the unattended switch's notice file, else
// MessageBoxA. Answers the button pressed.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Installs a hook (null: real message boxes again); answers the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// The notice line for a box: escaped caption, TAB, escaped text, CR LF.
std::string NoticeLine(const char* caption, const char* text);

}  // namespace testcommon
