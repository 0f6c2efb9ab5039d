// Esc during a Go: taken from every message loop the Go runs inside, the
// engine's pause included, which dispatches without the window's filter.
#pragma once

#include <windows.h>

#include "unique_handle.h"

namespace korvane::ui {

class EscapeHook {
 public:
  // While it lives, Esc pressed in window or one of its children is taken
  // from the thread's messages and `message` is posted to window instead.
  EscapeHook(HWND window, UINT message);
  ~EscapeHook();
  EscapeHook(const EscapeHook&) = delete;
  EscapeHook& operator=(const EscapeHook&) = delete;

 private:
  // The hook procedure has no context of its own: it finds the hook of its
  // thread here.
  static thread_local EscapeHook* current_;
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam);

  HWND window_;
  UINT message_;
  EscapeHook* previous_;
  UniqueHook hook_;
};

}  // namespace korvane::ui
