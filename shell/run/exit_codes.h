// The exit codes of korvane.exe, in one table: the code uses the constants,
// the usage text is made from the table, and the help topic "The command
// line" and the README list the same rows (a test holds them in step).
#pragma once

#include <string>

namespace korvane {

constexpr int kExitMeasured = 0;      // every selected area measured
constexpr int kExitAreaFailed = 1;    // an area failed: a figure stayed 0
constexpr int kExitBadArguments = 2;  // with the usage text
constexpr int kExitStopped = 3;       // stopped before a repeat finished: nothing written
constexpr int kExitOtherRunning = 4;  // another Korvane of this user is running
constexpr int kExitFileNotWritten =
    5;                                 // the results page, the JSON or the CSV could not be written
constexpr int kExitUploadFailed = 6;   // the results could not be uploaded
constexpr int kExitCouldNotStart = 7;  // the window or the engine could not be set up

struct ExitCodeRow {
  int code;
  const wchar_t* meaning;  // as the usage, the help and the README say it
};

inline constexpr ExitCodeRow kExitCodes[] = {
    {kExitMeasured, L"every selected area measured"},
    {kExitAreaFailed, L"an area failed (a figure stayed 0; the JSON names it)"},
    {kExitBadArguments, L"bad arguments (the usage is shown)"},
    {kExitStopped, L"stopped before a repeat finished (nothing written)"},
    {kExitOtherRunning, L"another Korvane is running"},
    {kExitFileNotWritten, L"a result file (results page, JSON or CSV) could not be written"},
    {kExitUploadFailed, L"the upload failed"},
    {kExitCouldNotStart, L"Korvane could not start"},
};

// What an unattended run came to. When several things went wrong the code
// is the first that applies of: could not start, stopped before a repeat
// finished, a result file not written, the upload failed, an area failed.
struct RunVerdict {
  bool couldNotStart = false;
  bool stoppedBeforeRepeat = false;
  bool fileNotWritten = false;
  bool uploadFailed = false;
  bool areaFailed = false;
};
int ExitCodeOf(const RunVerdict& verdict);

// "Exit codes of /run:" and one line per row, for the usage text.
std::wstring ExitCodesText();

}  // namespace korvane
