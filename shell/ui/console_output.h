// Text for whoever started the program from a command line: its standard
// output when that leads somewhere (a console, a file, a pipe), else the
// console of the parent process (AttachConsole), else nowhere.
#pragma once

#include <windows.h>

#include <string>

#include "unique_handle.h"

namespace korvane::ui {

class ConsoleOutput {
 public:
  ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  bool available() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Writes the text (UTF-8 into a file or pipe); false when it went nowhere.
  bool Write(const std::wstring& text);

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  UniqueFile owned_;  // the parent's console, opened here; not the standard output
};

}  // namespace korvane::ui
