// Message boxes of the test modules, behind one replaceable function, and
// the unattended switch that writes them down instead.
#include "message_box.h"

#include <vector>

#include "unique_handle.h"

namespace testcommon {

namespace {
MessageBoxHook g_hook = nullptr;

void AppendEscaped(std::string& out, const char* text) {
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += *p;
    }
  }
}

// The notice file named by the unattended switch, or empty.
std::string NoticeFile() {
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD n = GetEnvironmentVariableA(kUnattendedVariable, buffer.data(),
                                            static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

// Appends the line in one write, so a notice is in the file whole or not at
// all. Answers false when the file cannot take it.
bool AppendNotice(const std::string& path, const std::string& line) {
  const korvane::UniqueFile file(CreateFileA(path.c_str(), FILE_APPEND_DATA,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written,
                            nullptr) != FALSE &&
                  written == line.size();
  return ok;
}

}  // namespace

std::string NoticeLine(const char* caption, const char* text) {
  std::string line;
  AppendEscaped(line, caption);
  line += '\t';
  AppendEscaped(line, text);
  line += "\r\n";
  return line;
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  if (g_hook) return g_hook(owner, text, caption, type);
  const std::string notices = NoticeFile();
  // Nobody is there to answer: the notice is written down and taken as read.
  // Should the file refuse it, the box is shown after all, so nothing is lost.
  if (!notices.empty() && AppendNotice(notices, NoticeLine(caption, text))) return IDOK;
  return MessageBoxA(owner, text, caption, type);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  MessageBoxHook previous = g_hook;
  g_hook = hook;
  return previous;
}

}  // namespace testcommon
