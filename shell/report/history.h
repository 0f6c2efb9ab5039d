// The history of this machine's Gos: one record per finished Go, appended to
// a file under the user's local application data and never rewritten.
#pragma once

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "run/go_progress.h"
#include "run_results.h"

namespace korvane {

struct HistoryFigure {
  std::wstring key;  // the figure's history key: dhrys, MemAccessSpeed, ...
  double mean = 0;
  double spread = 0;
  // The busy-machine gauge: processors other programs kept busy while it was
  // measured (mean over the repeats; NaN: not measured, or an older record)
  // and the verdict.
  double otherLoad = std::numeric_limits<double>::quiet_NaN();
  bool quiet = false;
};

struct HistoryRecord {
  std::wstring time;  // "2026-12-19T00:38:05", local
  int repeats = 0;
  bool stopped = false;
  std::vector<HistoryFigure> figures;
  // The gauge over the whole Go: 1 every figure quiet, 0 not, -1 unknown (a
  // record from before the gauge); the busiest figure's other load (NaN:
  // unknown) on a machine of that many processors (0: unknown).
  int quiet = -1;
  double otherLoad = std::numeric_limits<double>::quiet_NaN();
  int processors = 0;
  // Seconds of each area's collector, by box (1 .. 7); negative: the area did
  // not run.
  std::array<double, 8> areaSeconds{-1, -1, -1, -1, -1, -1, -1, -1};

  const HistoryFigure* Find(const std::wstring& key) const;
};

struct HistoryRead {
  std::vector<HistoryRecord> records;  // oldest first
  int damaged = 0;                     // records skipped: cut short or not intact
};

// One record as its line: "KVH1 <bytes> <crc32> <fields>" and CR LF, where
// the fields are UTF-8 "key=value" pairs separated by tabs, and bytes and
// crc32 (hex) are those of the fields. A line is taken only when both match.
std::string EncodeHistoryLine(const HistoryRecord& record);
HistoryRead DecodeHistory(const std::string& bytes);

// The record of a Go that reported: its figures as the report shows them
// and the seconds its areas took.
HistoryRecord MakeHistoryRecord(const RunResults& results, const StepTimes& measured,
                                const std::wstring& time);

// The step times the next Go expects: those of the last record that ran
// each area, else the defaults.
StepTimes ExpectedFromHistory(const HistoryRead& history);

// %LOCALAPPDATA%\Korvane\History.txt.
std::wstring HistoryFilePath();

// Reads the whole file; a missing file is an empty history.
HistoryRead ReadHistory(const std::wstring& path);
// Appends the record in one write (the folder made first). A file whose
// last record was cut short gets a line break first, so the new record is
// read whole. False when the record could not be written: the file is then
// cut back to where it ended, and *error (when given) is the platform's code.
bool AppendHistory(const std::wstring& path, const HistoryRecord& record,
                   unsigned long* error = nullptr);

}  // namespace korvane
