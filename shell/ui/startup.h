// The program's start: the splash screen loads and shows the main window,
// then both run until the last of them has gone.
#pragma once

#include <windows.h>

namespace korvane::ui {

// Runs korvane on the calling thread; answers the process exit code.
int RunKorvane(HINSTANCE instance);

}  // namespace korvane::ui
