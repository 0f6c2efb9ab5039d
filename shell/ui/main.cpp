// korvane.exe entry point: the command line, then the program.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  std::vector<std::wstring> args;
  int count = 0;
  if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
    // Index 0 is the program's own name, so it is skipped; the strings are copied because
    // LocalFree then releases the whole argv block.
    for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
    LocalFree(argv);
  }
  return korvane::ui::RunKorvane(instance, korvane::ParseCommandLine(args));
}
