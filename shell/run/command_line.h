// korvane.exe's command line: none opens the window as always; /run runs one
// Go unattended, /history writes and opens the history page, /? the usage.
#pragma once

#include <string>
#include <vector>

#include "exit_codes.h"
#include "model/area_selection.h"

namespace korvane {

struct CommandLine {
  enum class Mode { Window, Run, History, Usage, Bad };
  Mode mode = Mode::Window;
  AreaSet areas;  // /run's default: all
  int repeat = 3;
  // /repeat:auto[:P]: up to 9 repeats, ending once every figure's spread is at
  // most P % (default 2) and its runs were quiet.
  bool repeatAuto = false;
  double steadyPercent = 2;
  std::wstring json;      // where the JSON goes, or empty
  std::wstring csv;       // where the CSV goes, or empty
  bool upload = false;    // /upload: post the results to the results server
  std::wstring uploadTo;  // its HOST[:PORT]; empty: the ResultsServer setting
  std::wstring error;     // Mode::Bad: what was wrong
};

// Switches start with / or - and are matched without regard to case.
CommandLine ParseCommandLine(const std::vector<std::wstring>& args);

std::wstring UsageText();

}  // namespace korvane
