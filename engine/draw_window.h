// The 2D video test's own window: a visible pop-up at the top-left of the
// screen, destroyed with the object.
#pragma once

#include <windows.h>

namespace kv98 {

class DrawWindow {
 public:
  DrawWindow(int width, int height);
  ~DrawWindow();
  DrawWindow(const DrawWindow&) = delete;
  DrawWindow& operator=(const DrawWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // Dispatches the messages waiting for this window.
  void Pump() const;

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace kv98
