// Writing the history page and handing it to the program that opens pages.
#include "history_command.h"

#include <shellapi.h>

#include <vector>

#include "platform/error_text.h"
#include "platform/lost_records.h"
#include "platform/whole_file.h"
#include "report/history.h"
#include "report/history_page.h"

namespace korvane::ui {

// Builds the page from the stored history plus the records that could not be kept, writes it, then
// opens it. A failed write returns early with only the page path and error text set; a failed open
// still leaves written true and the summary filled.
HistoryShown WriteAndOpenHistoryPage() {
  HistoryShown shown;
  const HistoryRead history = ReadHistory(HistoryFilePath());
  const std::vector<LostRecord> lost = LostRecords();
  shown.page = HistoryPagePath();
  unsigned long error = 0;
  if (!WriteWholeFile(shown.page, HistoryPage(history, lost), &error)) {
    shown.error = Win32ErrorText(error);
    return shown;
  }
  shown.written = true;
  shown.summary = L"History page: " + shown.page + L" (" + std::to_wstring(history.records.size()) +
                  L" Gos)\r\n";
  if (history.damaged > 0) {
    shown.summary +=
        L"Skipped " + std::to_wstring(history.damaged) + L" damaged history record(s)\r\n";
  }
  // One line per lost record, so an empty list adds nothing.
  for (const LostRecord& l : lost) {
    shown.summary +=
        L"The Go of " + l.time + L" could not be kept in the history: " + l.reason + L"\r\n";
  }
  const HINSTANCE opened =
      ShellExecuteW(nullptr, L"open", shown.page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW's result is no real handle: values above 32 mean success, so 2 (file not found)
  // gives false.
  shown.opened = reinterpret_cast<INT_PTR>(opened) > 32;
  return shown;
}

}  // namespace korvane::ui
