// The exit code of a run and the usage text's list of them.
#include "exit_codes.h"

namespace korvane {

int ExitCodeOf(const RunVerdict& verdict) {
  if (verdict.couldNotStart) return kExitCouldNotStart;
  if (verdict.stoppedBeforeRepeat) return kExitStopped;
  if (verdict.fileNotWritten) return kExitFileNotWritten;
  if (verdict.uploadFailed) return kExitUploadFailed;
  if (verdict.areaFailed) return kExitAreaFailed;
  return kExitMeasured;
}

std::wstring ExitCodesText() {
  std::wstring text = L"Exit codes of /run:\r\n";
  for (const ExitCodeRow& row : kExitCodes) {
    text += L"  " + std::to_wstring(row.code) + L"  " + row.meaning + L"\r\n";
  }
  return text;
}

}  // namespace korvane
