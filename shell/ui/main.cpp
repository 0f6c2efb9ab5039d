// korvane.exe entry point. The program reads no command line.
#include <windows.h>

#include "startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return korvane::ui::RunKorvane(instance);
}
