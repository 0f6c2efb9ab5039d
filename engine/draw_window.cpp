// Window class and lifetime of the 2D drawing window.
#include "draw_window.h"

#include "module.h"

namespace kv98 {
namespace {

// Gives the video test a visible window to draw on. The constructor registers the class, creates
// the window and pumps its first messages; the destructor destroys it. If a step fails hwnd_ stays
// null, and the owner has to check hwnd() before drawing.
const wchar_t kClassName[] = L"KV98DrawWindow";

LRESULT CALLBACK DrawWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND) return 1;  // the test paints every pixel itself
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool RegisterDrawClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DrawWindowProc;
  wc.hInstance = ModuleInstance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  // The class outlasts a window, so a later DrawWindow finds it registered, which counts as
  // success.
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

DrawWindow::DrawWindow(int width, int height) {
  if (!RegisterDrawClass()) return;
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"KV98 video test", WS_POPUP | WS_VISIBLE,
                          0, 0, width, height, nullptr, nullptr, ModuleInstance(), nullptr);
  if (hwnd_) {
    UpdateWindow(hwnd_);
    Pump();
  }
}

DrawWindow::~DrawWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void DrawWindow::Pump() const {
  MSG msg;
  // The null test matters: PeekMessageW with a null window would take messages of the thread's
  // other windows too.
  while (hwnd_ && PeekMessageW(&msg, hwnd_, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace kv98
