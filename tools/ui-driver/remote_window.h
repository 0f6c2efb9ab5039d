// Reading and driving another process's windows: text with a timeout (the
// target may be busy inside a test call), clicks, check states.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace uidriver {

// The window's text, or nothing when it did not answer within timeoutMs.
std::optional<std::wstring> ReadText(HWND hwnd, UINT timeoutMs = 2000);
// The top-level window of process pid with this class (and caption, if given).
HWND FindTopWindow(DWORD pid, const wchar_t* className, const wchar_t* caption);
// Presses a button without waiting for its handler (Go runs inside it).
void PostClick(HWND button);
std::string ToUtf8(const std::wstring& text);

}  // namespace uidriver
