// Cross-process window reads through SendMessageTimeout, which the system
// marshals for WM_GETTEXT.
#include "remote_window.h"

#include <vector>

namespace uidriver {

std::optional<std::wstring> ReadText(HWND hwnd, UINT timeoutMs) {
  // One WM_GETTEXT into a buffer that is grown until the text fits: asking
  // for the length first races with a status line that changes meanwhile.
  for (size_t size = 1024;; size *= 4) {
    std::vector<wchar_t> buffer(size, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(),
                             reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG, timeoutMs,
                             &copied)) {
      return std::nullopt;
    }
    if (copied + 1 < size) return std::wstring(buffer.data(), copied);
  }
}

namespace {
struct FindArgs {
  DWORD pid;
  const wchar_t* className;
  const wchar_t* caption;
  HWND found;
};

BOOL CALLBACK FindProc(HWND hwnd, LPARAM lParam) {
  auto* args = reinterpret_cast<FindArgs*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != args->pid) return TRUE;
  wchar_t cls[128] = {};
  GetClassNameW(hwnd, cls, 128);
  if (wcscmp(cls, args->className) != 0) return TRUE;
  if (args->caption) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    if (wcscmp(text, args->caption) != 0) return TRUE;
  }
  args->found = hwnd;
  return FALSE;
}
}  // namespace

HWND FindTopWindow(DWORD pid, const wchar_t* className, const wchar_t* caption) {
  FindArgs args{pid, className, caption, nullptr};
  EnumWindows(FindProc, reinterpret_cast<LPARAM>(&args));
  return args.found;
}

void PostClick(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

}  // namespace uidriver
