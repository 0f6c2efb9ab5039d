// Call log and probe configuration of the fake engine, from the environment.
#include "fake_log.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <vector>

namespace fake_engine {
namespace {

// Reads the fake engine's settings from the environment and appends its call log. Each function
// looks its variable up again at every call, so nothing is cached and a change takes effect at
// once. An unset variable and an empty one count as the same.
std::wstring Env(const wchar_t* name) {
  std::vector<wchar_t> buffer(32768);
  const DWORD n = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A result as large as the buffer is the size needed, not a text length.
  if (n == 0 || n >= buffer.size()) return std::wstring();
  return std::wstring(buffer.data(), n);
}

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

}  // namespace

void LogCall(const std::wstring& line) {
  const std::wstring path = Env(L"KORVANE_FAKE_LOG");
  if (path.empty()) return;
  // The file is opened and closed for each line, so a line is in the file as soon as the call
  // returns. Append access puts each write at the end, also when another process has the file
  // open.
  HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  const std::wstring text = line + L"\n";
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                      nullptr, nullptr);
  DWORD written = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
}

bool ClassFails(const std::wstring& className) {
  // Without the empty check, an unset variable would match an empty name.
  return !className.empty() && Env(L"KORVANE_FAKE_FAIL") == className;
}

std::wstring TextOr(const wchar_t* name, const wchar_t* fallback) {
  const std::wstring value = Env(name);
  return value.empty() ? std::wstring(fallback) : value;
}

unsigned PauseMilliseconds() {
  const std::wstring value = Env(L"KORVANE_FAKE_PAUSE_MS");
  return value.empty() ? 0u : static_cast<unsigned>(wcstoul(value.c_str(), nullptr, 10));
}

bool LibraryAbsent(const std::wstring& name) {
  const std::wstring list = Lower(Env(L"KORVANE_FAKE_ABSENT"));
  const std::wstring wanted = Lower(name);
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(L',', start);
    if (comma == std::wstring::npos) comma = list.size();
    // Items are compared whole and spaces are kept, so "a.dll, b.dll" does not list "b.dll".
    if (list.compare(start, comma - start, wanted) == 0 && !wanted.empty()) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace fake_engine
