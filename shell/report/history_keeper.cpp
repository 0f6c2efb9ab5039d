// The history file around each Go.
#include "history_keeper.h"

#include <windows.h>

#include "history.h"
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
                            const IFormView& view) {
  // A Go stopped before a repeat finished reported nothing: no record.
  if (path_.empty() || !record.reported) return;
  RunResults results = CollectRunResults(model, view);
  results.stopped = outcome == GoOutcome::Stopped;
  // A history that cannot be written costs this record only; the Go's
  // report and page stand.
  AppendHistory(path_, MakeHistoryRecord(results, record.measured, LocalTimeStamp()));
}

}  // namespace korvane
