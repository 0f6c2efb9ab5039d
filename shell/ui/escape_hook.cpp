// The thread's message hook that turns Esc into a request to stop.
#include "escape_hook.h"

namespace korvane::ui {

thread_local EscapeHook* EscapeHook::current_ = nullptr;

EscapeHook::EscapeHook(HWND window, UINT message)
    : window_(window),
      message_(message),
      previous_(current_),
      hook_(SetWindowsHookExW(WH_GETMESSAGE, Proc, nullptr, GetCurrentThreadId())) {
  current_ = this;
}

EscapeHook::~EscapeHook() {
  hook_.reset();
  current_ = previous_;
}

LRESULT CALLBACK EscapeHook::Proc(int code, WPARAM wParam, LPARAM lParam) {
  const EscapeHook* self = current_;
  if (code == HC_ACTION && wParam == PM_REMOVE && self && self->window_) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == VK_ESCAPE &&
        (msg->hwnd == self->window_ || IsChild(self->window_, msg->hwnd))) {
      // Asked from the window's own message, not inside the hook.
      PostMessageW(self->window_, self->message_, 0, 0);
      msg->message = WM_NULL;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace korvane::ui
