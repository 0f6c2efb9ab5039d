// The platform's description of a failure code, for the fatal start-up
// message.
#pragma once

#include <windows.h>

#include <string>

namespace korvane {

// The system's message text for hr without its trailing line break, or
// "Error 0x8XXXXXXX" when the system has none.
std::wstring ErrorText(HRESULT hr);

}  // namespace korvane
