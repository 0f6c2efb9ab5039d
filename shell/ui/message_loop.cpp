// Message loop with pre-translate filters and the program's end.
#include "message_loop.h"

#include <algorithm>

namespace korvane::ui {

void MessageLoop::AddFilter(IMessageFilter* filter) { filters_.push_back(filter); }

void MessageLoop::RemoveFilter(IMessageFilter* filter) {
  filters_.erase(std::remove(filters_.begin(), filters_.end(), filter), filters_.end());
}

void MessageLoop::Dispatch(MSG& msg) {
  // A filter may remove itself (a window closing on a key), so walk a copy.
  const std::vector<IMessageFilter*> filters = filters_;
  for (IMessageFilter* f : filters) {
    if (f->PreTranslate(msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int MessageLoop::Run() {
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(msg.wParam);
    if (got == -1) return 1;
    Dispatch(msg);
  }
}

bool MessageLoop::PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    Dispatch(msg);
  }
  return true;
}

void MessageLoop::WindowClosed() {
  if (windows_ > 0) --windows_;
  // With the last window gone the program is ending even while a handler
  // still runs: the quit posted now ends the engine's pause and the Go's next
  // yield at once, and the loop itself ends once the handler has returned.
  if (windows_ == 0 && !quitPosted_) {
    quitPosted_ = true;
    PostQuitMessage(0);
  }
}

void MessageLoop::HandlerEnded() {
  if (handlers_ > 0) --handlers_;
  QuitWhenDone();
}

void MessageLoop::QuitWhenDone() {
  if (windows_ == 0 && handlers_ == 0 && !quitPosted_) {
    quitPosted_ = true;
    PostQuitMessage(0);
  }
}

}  // namespace korvane::ui
