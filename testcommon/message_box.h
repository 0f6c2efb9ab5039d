// The test modules' one way to show a message box, so tests can see, answer
// and count them.
#pragma once

#include <windows.h>

namespace testcommon {

// Sees a message box instead of the user; answers the button "pressed".
using MessageBoxHook = int (*)(HWND owner, const char* text, const char* caption, UINT type);

// MessageBoxA, or the installed hook. Answers the button pressed.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Installs a hook (null: real message boxes again); answers the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace testcommon
