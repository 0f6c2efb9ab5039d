// The program's one way to show a message box. Everything user-visible goes
// through here, so the UI driver sees real boxes and in-process tests can
// answer them through the hook instead.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace korvane::ui {

using MessageBoxHandler = std::function<int(HWND owner, const std::wstring& text,
                                            const std::wstring& title, unsigned type)>;

// Shows the box (or asks the installed handler) and answers the button id.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, unsigned type);

// Replaces the platform box for the rest of the process; an empty handler
// restores it. Answers the previous handler.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace korvane::ui
