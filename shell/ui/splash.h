// The splash screen frmSplash: product name, logo, version and the maker's
// lines, on top of the main window until five seconds have passed, a key
// producing a character is pressed or the frame is clicked.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "help_viewer.h"
#include "layout.h"
#include "message_loop.h"
#include "splash_controls.h"
#include "unique_handle.h"

#include "routed_window_proc.h"

namespace korvane::ui {

class Splash final : private IMessageFilter {
 public:
  static constexpr UINT kTimerId = 1;
  static constexpr UINT kIntervalMs = 5000;

  Splash(MessageLoop& loop, IHelpViewer& help, std::wstring webSite);
  ~Splash() override;
  Splash(const Splash&) = delete;
  Splash& operator=(const Splash&) = delete;

  // Makes the window and its controls, hidden; lblVersion reads the version.
  // Laid out for the screen's DPI, or for `screenDpi` when given.
  bool Create(HINSTANCE instance);
  bool Create(HINSTANCE instance, Dpi screenDpi);
  // Timer1: interval 5000 ms, started.
  void StartTimer();
  // Shown centred on the screen, on top of the main window.
  void Show();
  // Unloads the splash screen (the timer goes with it).
  void Unload();

  HWND hwnd() const { return hwnd_; }
  HWND control(int id) const;
  // The DPI the form is laid out at (see splash_layout.h) and the logo's size.
  Dpi layoutDpi() const { return dpi_; }
  SIZE logoSize() const;

 private:
  template <class Window>
  friend LRESULT CALLBACK RoutedWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  bool PreTranslate(MSG& msg) override;
  bool CreateControls();
  void CreateToolTips();
  void DrawLogo(const DRAWITEMSTRUCT& item);
  RECT ControlRect(size_t index) const { return rects_[index]; }
  void LayOut();

  MessageLoop& loop_;
  IHelpViewer& help_;
  std::wstring webSite_;
  HINSTANCE instance_ = nullptr;
  Dpi dpi_;
  HWND hwnd_ = nullptr;
  HWND toolTip_ = nullptr;
  UniqueBitmap logo_;
  std::array<HWND, 9> controls_{};
  std::array<UniqueFont, 9> fonts_;
  std::array<std::wstring, 9> texts_;
  std::array<RECT, 9> rects_{};  // client coordinates of the splash window
};

}  // namespace korvane::ui
