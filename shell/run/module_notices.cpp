// The test modules' notice file: the switch that names it and its reader.
#include "module_notices.h"
#include "platform/utf8_text.h"
#include "platform/whole_file.h"

#include <windows.h>

namespace korvane {
namespace {

// Names a per-process notice file in an environment variable and turns that file's lines into
// notices. path_ stays empty unless the variable was set, so the destructor undoes only what took
// effect. Lines are split at their first raw tab before unescaping, so an escaped tab stays inside
// its field.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept, which also keeps ++i below
    // within the string.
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
    // After a last line without CR LF this lands beyond the size, which ends the loop.
    start = end + 2;
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    Notice n;
    if (tab != std::string::npos) n.caption = FromCodePage(Unescape(line.substr(0, tab)), CP_ACP);
    n.text = FromCodePage(Unescape(tab == std::string::npos ? line : line.substr(tab + 1)), CP_ACP);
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
  // Process ids are reused, so a leftover file could otherwise pass off old notices as this Go's.
  DeleteFileW(path.c_str());
  if (SetEnvironmentVariableW(kUnattendedVariable, path.c_str())) path_ = path;
}

UnattendedSwitch::~UnattendedSwitch() {
  if (path_.empty()) return;
  SetEnvironmentVariableW(kUnattendedVariable, nullptr);
  DeleteFileW(path_.c_str());
}

std::vector<Notice> UnattendedSwitch::Notices() const {
  const std::optional<std::string> bytes = ReadWholeFile(path_);
  return bytes ? ParseNotices(*bytes) : std::vector<Notice>();
}

}  // namespace korvane
