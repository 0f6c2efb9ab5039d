// The history page on request: /history from the command line and the
// window's system menu item "History…" write it afresh and open it.
#pragma once

#include <windows.h>

#include <string>

namespace korvane::ui {

struct HistoryShown {
  bool written = false;
  std::wstring page;     // where it went, or was to go
  std::wstring error;    // not written: the platform's reason
  std::wstring summary;  // "History page: ... (3 Gos)" and the notes, CR LF lines
  bool opened = false;   // a program took the page
};

// Writes the page from the history file (with the Gos whose record could
// not be kept) beside the results page, then opens it when written.
HistoryShown WriteAndOpenHistoryPage();

}  // namespace korvane::ui
