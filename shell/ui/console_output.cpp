// Standard output or the parent's console, for the command line's texts.
#include "console_output.h"

namespace korvane::ui {

ConsoleOutput::ConsoleOutput() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  // A program of the window subsystem has a standard output only when the
  // caller redirected it; started from a console it has none, and writes
  // into the parent's console once attached.
  if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
    handle_ = out;
    return;
  }
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  owned_ = UniqueFile(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
  if (owned_.valid()) handle_ = owned_.get();
}

bool ConsoleOutput::Write(const std::wstring& text) {
  if (!available() || text.empty()) return available();
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle_, &mode)) {
    return WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()), &written,
                         nullptr) != FALSE;
  }
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                      nullptr, nullptr);
  return WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) !=
             FALSE &&
         written == bytes.size();
}

}  // namespace korvane::ui
