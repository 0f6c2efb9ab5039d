// The test window: class registration, creation and destruction.
#include "test_window.h"

#include "message_box.h"
#include "test_module_state.h"

namespace testcommon {

// Opens and closes the one test window kept in the shared test module state. CreateTestWindow
// drops an earlier window, registers the class on demand, then records handle, client size and
// previous focus; DestroyTestWindow undoes this through TestWindow::Destroy. Both run on the state
// from TestState.
TestWindow::~TestWindow() { Destroy(); }

bool TestWindow::Destroy() {
  if (!window_) return true;
  HWND window = window_;
  // Cleared before the call, so a later Destroy or the destructor finds null and does not destroy
  // the same window twice, even if DestroyWindow failed.
  window_ = nullptr;
  return DestroyWindow(window) != FALSE;
}

HINSTANCE ModuleInstance() {
  HMODULE module = nullptr;
  // The address of this function lies in the module that built this code in.
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&ModuleInstance), &module);
  return module;
}

bool RegisterTestWindowClass() {
  HINSTANCE instance = ModuleInstance();
  WNDCLASSA existing = {};
  // A second window in the same module finds the class here; registering the name again would
  // fail.
  if (GetClassInfoA(instance, kTestWindowClass, &existing)) return true;
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kTestWindowClass;
  return RegisterClassA(&wc) != 0;
}

void UnregisterTestWindowClass() { UnregisterClassA(kTestWindowClass, ModuleInstance()); }

void CreateTestWindow(const char* title) {
  TestModuleState& s = TestState();
  if (s.testWindow) DestroyTestWindow();
  HWND window = nullptr;
  if (RegisterTestWindowClass()) {
    window = CreateWindowExA(WS_EX_TOPMOST, kTestWindowClass, title,
                             WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, kTestWindowWidth,
                             kTestWindowHeight, nullptr, nullptr, ModuleInstance(), nullptr);
  }
  if (!window) {
    ShowMessageBox(nullptr, "Window creation failed", "KVDD", MB_OK);
    s.testWindowHandle = nullptr;
    s.clientPixels = 0;
    return;
  }
  s.testWindow = std::make_unique<TestWindow>(window);
  s.testWindowHandle = window;
  // 640 x 480 is the outer size including the caption, so the client area is smaller. Its left and
  // top are 0, which makes right x bottom its area.
  GetClientRect(window, &s.clientRect);
  s.clientPixels = s.clientRect.right * s.clientRect.bottom;
  s.previousFocus = SetFocus(window);
}

void DestroyTestWindow() {
  TestModuleState& s = TestState();
  if (s.testWindow) {
    if (!s.testWindow->Destroy()) MessageBeep(0);
    s.testWindow.reset();
    // The earlier focus window may have been destroyed meanwhile, hence IsWindow.
    if (s.previousFocus && IsWindow(s.previousFocus)) SetFocus(s.previousFocus);
  }
  s.testWindowHandle = nullptr;
}

}  // namespace testcommon
