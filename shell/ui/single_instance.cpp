// The single-instance mutex and the hand-over to the running window.
#include "single_instance.h"

#include <sddl.h>

#include <memory>

#include "form1_ids.h"

namespace korvane::ui {

namespace {

// The calling process's user as a string SID ("S-1-5-21-..."), or "".
std::wstring UserSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::wstring();
  UniqueKernelHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return std::wstring();
  auto buffer = std::make_unique<BYTE[]>(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size)) {
    return std::wstring();
  }
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
    return std::wstring();
  }
  std::wstring sid = text;
  LocalFree(text);
  return sid;
}

}  // namespace

std::wstring SingleInstanceName() {
  const std::wstring sid = UserSid();
  return sid.empty() ? L"Local\\Korvane" : L"Local\\Korvane-" + sid;
}

SingleInstance::SingleInstance()
    : mutex_(CreateMutexW(nullptr, FALSE, SingleInstanceName().c_str())) {
  // Without the mutex (no name could be made) the program runs as before.
  first_ = !(mutex_ && GetLastError() == ERROR_ALREADY_EXISTS);
}

bool ActivateRunningInstance() {
  HWND window = FindWindowW(kForm1Class, kForm1Caption);
  if (!window || !IsWindowVisible(window)) window = FindWindowW(kSplashClass, nullptr);
  if (!window) return false;
  if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
  SetForegroundWindow(window);
  return true;
}

}  // namespace korvane::ui
