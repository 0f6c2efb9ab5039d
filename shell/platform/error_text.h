// The platform's description of a failure code, for the fatal start-up
// message and for a file that could not be written.
#pragma once

#include <windows.h>

#include <string>

namespace korvane {

// The system's message text for hr without its trailing line break, or
// "Error 0x8XXXXXXX" when the system has none.
std::wstring ErrorText(HRESULT hr);

// The same for a platform error code (GetLastError): "Access denied.",
// "Path not found.", "Disk full." as the system words them.
std::wstring Win32ErrorText(unsigned long code);

}  // namespace korvane
