// HTML Help viewer: hhctrl.ocx is loaded at run time, so the program starts
// where HTML Help is missing and only the help stays silent.
#include <htmlhelp.h>

#include "help_viewer.h"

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
    hhctrl_.Reset(LoadLibraryW(L"hhctrl.ocx"));
    if (hhctrl_) {
      htmlHelp_ = reinterpret_cast<HtmlHelpFn>(
          reinterpret_cast<void*>(GetProcAddress(hhctrl_.Get(), "HtmlHelpW")));
    }
  }
  return htmlHelp_ != nullptr;
}

void HtmlHelpViewer::ShowTopic(HWND owner, int topic) {
  if (!Load()) return;
  htmlHelp_(owner, helpFile_.c_str(), HH_HELP_CONTEXT, static_cast<DWORD_PTR>(topic));
}

void HtmlHelpViewer::ShowPopup(HWND owner, int topic, POINT at) {
  if (!Load()) return;
  const std::wstring source = helpFile_ + L"::/" + kPopupFile;
  HH_POPUP popup{};
  popup.cbStruct = sizeof(popup);
  popup.idString = static_cast<UINT>(topic);
  popup.pt = at;
  popup.clrForeground = static_cast<COLORREF>(-1);
  popup.clrBackground = static_cast<COLORREF>(-1);
  popup.rcMargins = RECT{-1, -1, -1, -1};
  htmlHelp_(owner, source.c_str(), HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&popup));
}

}  // namespace korvane::ui
