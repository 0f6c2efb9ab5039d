// The 640 x 480 test window both test modules draw into, of the window class
// "KorvaneDD". It handles no message itself.
#pragma once

#include <windows.h>

namespace testcommon {

inline constexpr char kTestWindowClass[] = "KorvaneDD";
inline constexpr int kTestWindowWidth = 640;
inline constexpr int kTestWindowHeight = 480;

// Owns one window; destroys it when dropped still holding it.
class TestWindow {
 public:
  explicit TestWindow(HWND window) : window_(window) {}
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND get() const { return window_; }
  // Destroys the window now; answers whether DestroyWindow succeeded.
  bool Destroy();

 private:
  HWND window_;
};

// The module that holds this code (the DLL, or a test program built with it).
HINSTANCE ModuleInstance();

// Registers "KorvaneDD" in this module, or finds it registered already.
bool RegisterTestWindowClass();
// Unregisters it; the module does this when it is detached.
void UnregisterTestWindowClass();

// Opens the test window and fills the window fields of the test module state;
// shows "Window creation failed" when it cannot.
void CreateTestWindow(const char* title);
// Closes it and gives the focus back to the window that had it.
void DestroyTestWindow();

}  // namespace testcommon
