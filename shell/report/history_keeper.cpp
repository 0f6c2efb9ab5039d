// The history file around each Go.
#include "history_keeper.h"

#include <windows.h>

#include "history.h"
#include "history_page.h"
#include "platform/error_text.h"
#include "platform/lost_records.h"
#include "platform/whole_file.h"
#include "run_results.h"

namespace korvane {

std::wstring LocalTimeStamp() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  wchar_t buffer[32];
  wsprintfW(buffer, L"%04u-%02u-%02uT%02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
            t.wSecond);
  return buffer;
}

StepTimes HistoryKeeper::ExpectedStepTimes() {
  if (path_.empty()) return DefaultStepTimes();
  return ExpectedFromHistory(ReadHistory(path_));
}

void HistoryKeeper::GoEnded(GoOutcome outcome, const GoRecord& record, const ResultsModel& model,
                            const RunRequest& request) {
  problems_.clear();
  // A Go stopped before a repeat finished reported nothing: no record.
  if (path_.empty() || !record.reported) return;
  RunResults results = CollectRunResults(model, request);
  results.stopped = outcome == GoOutcome::Stopped;
  const HistoryRecord kept = MakeHistoryRecord(results, record.measured, LocalTimeStamp());
  // A history that cannot be written costs this record only; the Go's
  // report and page stand. The loss is noted where the page will show it.
  unsigned long error = 0;
  if (!AppendHistory(path_, kept, &error)) {
    const std::wstring reason = Win32ErrorText(error);
    RememberLostRecord(LostRecord{kept.time, reason});
    problems_.push_back(L"This Go's record could not be kept in the history (" + path_ + L"): " +
                        reason);
  }
  if (page_.empty()) return;
  if (!WriteWholeFile(page_, HistoryPage(ReadHistory(path_), LostRecords()), &error)) {
    problems_.push_back(L"The history page could not be written (" + page_ + L"): " +
                        Win32ErrorText(error));
  }
}

}  // namespace korvane
