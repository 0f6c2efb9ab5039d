// korvane.exe's command line: none opens the window as always; /run runs one
// Go unattended, /history writes and opens the history page, /? the usage.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace korvane {

// Exit codes of an unattended run.
constexpr int kExitMeasured = 0;      // every selected area measured
constexpr int kExitAreaFailed = 1;    // an area failed (its figure 0), or the run could not start
constexpr int kExitBadArguments = 2;  // with the usage text
constexpr int kExitStopped = 3;       // stopped before a repeat finished: nothing written
constexpr int kExitOtherRunning = 4;  // another Korvane of this user is running

struct CommandLine {
  enum class Mode { Window, Run, History, Usage, Bad };
  Mode mode = Mode::Window;
  std::array<bool, 8> areas{};  // index 1 .. 7 as the area boxes; /run's default: all
  int repeat = 3;
  // /repeat:auto[:P]: up to 9 repeats, ending once every figure's spread is at
  // most P % (default 2) and its runs were quiet.
  bool repeatAuto = false;
  double steadyPercent = 2;
  std::wstring json;   // where the JSON goes, or empty
  std::wstring csv;    // where the CSV goes, or empty
  std::wstring error;  // Mode::Bad: what was wrong
};

// Switches start with / or - and are matched without regard to case.
CommandLine ParseCommandLine(const std::vector<std::wstring>& args);

// The area names of /tests, index 1 .. 7.
extern const wchar_t* const kAreaNames[8];

std::wstring UsageText();

}  // namespace korvane
