// The test modules' notice file: the switch that names it and its reader.
#include "module_notices.h"

#include <windows.h>

namespace korvane {
namespace {

// Passes a file path to the test modules in an environment variable and reads back the notices
// left there. The UnattendedSwitch constructor sets the variable, Notices loads the file and
// ParseNotices cuts it into lines of caption, tab and text. The destructor clears the variable and
// deletes the file, but only if path_ shows that the variable was set.
std::wstring FromAnsi(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return out;
}

}  // namespace

std::vector<Notice> ParseNotices(const std::string& bytes) {
  std::vector<Notice> notices;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    // For a last line without a break this lands past the size, which ends the loop.
    start = end + 2;
    if (line.empty()) continue;
    // Split before unescaping, so an escaped tab inside the caption is not taken for the
    // separator.
    const size_t tab = line.find('\t');
    Notice n;
    if (tab != std::string::npos) n.caption = FromAnsi(Unescape(line.substr(0, tab)));
    n.text = FromAnsi(Unescape(tab == std::string::npos ? line : line.substr(tab + 1)));
    notices.push_back(std::move(n));
  }
  return notices;
}

UnattendedSwitch::UnattendedSwitch() {
  wchar_t dir[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  if (n == 0 || n > MAX_PATH) return;
  const std::wstring path =
      std::wstring(dir) + L"korvane-notices-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  // Process ids are reused, so a leftover file of that name could otherwise pass for this run's
  // notices.
  DeleteFileW(path.c_str());
  if (SetEnvironmentVariableW(kUnattendedVariable, path.c_str())) path_ = path;
}

UnattendedSwitch::~UnattendedSwitch() {
  if (path_.empty()) return;
  SetEnvironmentVariableW(kUnattendedVariable, nullptr);
  DeleteFileW(path_.c_str());
}

std::vector<Notice> UnattendedSwitch::Notices() const {
  std::string bytes;
  HANDLE f = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return {};
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(f);
  return ParseNotices(bytes);
}

}  // namespace korvane
