// The program's start: the splash screen loads and shows the main window,
// then both run until the last of them has gone.
#pragma once

#include <windows.h>

#include "run/command_line.h"

namespace korvane::ui {

// Runs korvane on the calling thread as the command line asks (no
// arguments: the window as always); answers the process exit code.
int RunKorvane(HINSTANCE instance, const CommandLine& command);

}  // namespace korvane::ui
