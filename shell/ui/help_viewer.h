// Context help as the windows ask for it: a control's full topic (F1) or its
// pop-up topic (title-bar "?" then a click). The real viewer is HTML Help.
#pragma once

#include <windows.h>

#include <string>

#include "unique_handle.h"

namespace korvane::ui {

class IHelpViewer {
 public:
  virtual ~IHelpViewer() = default;
  // Opens topic of the help file in the help viewer.
  virtual void ShowTopic(HWND owner, int topic) = 0;
  // Shows the pop-up text of popupTopic near the point (screen coordinates);
  // where the system cannot show pop-up texts, the full topic pageTopic.
  virtual void ShowPopup(HWND owner, int popupTopic, int pageTopic, POINT at) = 0;
};

// HTML Help through hhctrl.ocx, loaded on first use. Pop-up texts come from
// the text file kPopupFile inside the compiled help file.
class HtmlHelpViewer final : public IHelpViewer {
 public:
  explicit HtmlHelpViewer(std::wstring helpFile);
  ~HtmlHelpViewer() override;

  void ShowTopic(HWND owner, int topic) override;
  void ShowPopup(HWND owner, int popupTopic, int pageTopic, POINT at) override;

  static constexpr wchar_t kPopupFile[] = L"popups.txt";

 private:
  using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
  bool Load();

  std::wstring helpFile_;
  UniqueModule hhctrl_;
  HtmlHelpFn htmlHelp_ = nullptr;
  bool loadTried_ = false;
};

}  // namespace korvane::ui
