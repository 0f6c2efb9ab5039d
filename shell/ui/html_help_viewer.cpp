// HTML Help viewer: hhctrl.ocx is loaded at run time, so the program starts
// where HTML Help is missing and only the help stays silent.
#include <windows.h>

#include <htmlhelp.h>

#include "help_viewer.h"
#include "help_topics.h"

namespace korvane::ui {

HtmlHelpViewer::HtmlHelpViewer(std::wstring helpFile) : helpFile_(std::move(helpFile)) {}

HtmlHelpViewer::~HtmlHelpViewer() {
  if (htmlHelp_) {
    htmlHelp_(nullptr, nullptr, HH_CLOSE_ALL, 0);
  }
}

bool HtmlHelpViewer::Load() {
  if (!loadTried_) {
    loadTried_ = true;
    hhctrl_.reset(LoadLibraryW(L"hhctrl.ocx"));
    if (hhctrl_) {
      htmlHelp_ = reinterpret_cast<HtmlHelpFn>(
          reinterpret_cast<void*>(GetProcAddress(hhctrl_.get(), "HtmlHelpW")));
    }
  }
  return htmlHelp_ != nullptr;
}

void HtmlHelpViewer::ShowTopic(HWND owner, int topic) {
  if (!Load()) return;
  const std::wstring page = helpFile_ + L"::/" + PageOfTopic(topic);
  htmlHelp_(owner, page.c_str(), HH_DISPLAY_TOPIC, 0);
}

void HtmlHelpViewer::ShowPopup(HWND owner, int popupTopic, int pageTopic, POINT at) {
  if (!Load()) return;
  const std::wstring source = helpFile_ + L"::/" + kPopupFile;
  HH_POPUP popup{};
  popup.cbStruct = sizeof(popup);
  popup.idString = static_cast<UINT>(popupTopic);
  popup.pt = at;
  popup.clrForeground = static_cast<COLORREF>(-1);
  popup.clrBackground = static_cast<COLORREF>(-1);
  popup.rcMargins = RECT{-1, -1, -1, -1};
  if (htmlHelp_(owner, source.c_str(), HH_DISPLAY_TEXT_POPUP,
                reinterpret_cast<DWORD_PTR>(&popup))) {
    return;
  }
  // Measured on Wine 8: hhctrl answers NULL for HH_DISPLAY_TEXT_POPUP (not
  // implemented there), so the control's full topic is shown instead.
  ShowTopic(owner, pageTopic);
}

}  // namespace korvane::ui
