// The results of one Go as data for scripts: which areas measured, the JSON
// and CSV files of /run and the console summary. Read from the model after
// the reports, so every figure equals the report's and the results page's.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "model/areas.h"
#include "platform/component_version.h"
#include "model/results_model.h"
#include "run/module_notices.h"
#include "run/run_request.h"

namespace korvane {

// One headline figure as the report shows it.
struct FigureRow {
  const wchar_t* name;  // the model's and the upload form's name
  Area area;
  const wchar_t* unit;  // as the report writes it after the value
  float mean = 0;
  float spread = 0;
  std::vector<float> runs;  // per repeat, 1 .. R
  // The busy-machine gauge: processors other programs kept busy while each
  // repeat was measured (NaN: no reading), their mean, and the verdict.
  std::vector<double> otherLoads;
  double otherLoad = 0;
  double busiestRun = 0;  // the highest of otherLoads
  bool gauged = false;    // at least one repeat has a reading
  bool quiet = false;
};

struct AreaResult {
  Area area = Area::System;
  bool measured = false;             // every figure it reports is above 0 (system: its facts came)
  std::vector<std::wstring> failed;  // the figures that stayed 0
};

// What /upload did.
struct UploadOutcome {
  bool tried = false;  // false: not sent (yet)
  bool stored = false;
  std::wstring url;     // the stored result's address; else where it was posted
  int httpStatus = 0;   // 0: no answer
  std::wstring status;  // "stored", or why not
};

struct RunResults {
  int repeats = 0;       // R the reports used
  int repeatsAsked = 0;  // the request's count
  bool stopped = false;
  std::wstring resultsPage;                     // where it was saved, or empty
  std::vector<std::wstring> resultsPageErrors;  // not saved: "place: reason" for each place tried
  std::wstring started;                         // local time stamps, "2026-12-18T23:59:00"
  std::wstring finished;
  std::vector<AreaResult> areas;  // selected areas, in order
  std::vector<FigureRow> figures;
  std::vector<Notice> notices;
  int processors = 0;  // of the machine, as the gauge counted them
  // /repeat:auto: the spread it asked for, and whether and why the repeats ended.
  bool untilSteady = false;
  double steadyPercent = 0;
  bool steady = false;
  std::wstring steadyReason;
  // For the lab's records: the time zone of `started` and `finished`, the
  // components the run used, and each area's collector time per repeat
  // (seconds, index 1 .. 7; 0: unknown).
  std::wstring timeZone, timeZoneName;
  std::vector<std::pair<std::wstring, ComponentVersion>> components;
  std::array<double, 8> areaSeconds{};
  bool uploadAsked = false;  // /upload
  UploadOutcome upload;
  bool fileNotWritten = false;  // the results page, the JSON or the CSV could not be written
  bool uploadFailed = false;
  // The table's code: 5 for a file not written, 6 for a failed upload, 1 for
  // an area that failed, else 0.
  int ExitCode() const;
  // Every figure quiet; otherwise `why` says which area was busy and how busy.
  bool Quiet(std::wstring* why = nullptr) const;
  // One text per area with a busy figure: "CPU test measured while ...".
  std::vector<std::wstring> BusyNotices() const;
};

// The figures of the areas the request selected, with R taken from the run
// vectors' length.
RunResults CollectRunResults(const ResultsModel& model, const RunRequest& request);

// The JSON document (UTF-8): see the help topic "The command line" for its schema.
std::string RunJson(const RunResults& results, const ResultsModel& model);
// The CSV file (UTF-8, CR LF): kind,area,name,unit,mean,spread,run1..runR.
std::string RunCsv(const RunResults& results, const ResultsModel& model);
// For the console: the on-screen report, then the failed areas, the notices
// and where the results page went.
std::wstring RunSummary(const RunResults& results, const std::wstring& reportText);

// Shortest text that reads back as the same float, with a point: 245.7.
std::string NumberText(double value);

}  // namespace korvane
