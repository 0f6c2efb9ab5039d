// The device score framework's failure messages.
#pragma once

#include <windows.h>

namespace korvandd {

inline constexpr int kErrorFatal = 1;
inline constexpr int kErrorFallback = 2;

inline constexpr char kFrameworkCaption[] = "Direct3D Workload - Test In Progress / PLEASE WAIT";

// The text for a framework result code.
const char* FrameworkErrorText(HRESULT code);
// Shows the code's text with no owner window: kind kErrorFatal adds the exit
// line and the error icon, kErrorFallback the software line; anything else
// shows the text alone. Returns when the box is closed.
void ShowFrameworkError(HRESULT code, int kind);

}  // namespace korvandd
