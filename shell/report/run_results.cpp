// Figures, facts and details of a Go as JSON, CSV and a console summary.
#include "run_results.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/utf8_text.h"
#include "platform/version.h"
#include "report/detail_unit.h"
#include "run/command_line.h"
#include "run/figure_gauge.h"
#include "run/figure_verdict.h"

namespace korvane {
namespace {

// Turns the model's run vectors into plain data and writes that data as JSON, CSV or console text.
// CollectRunResults makes one AreaResult for each selected area and one flat list of FigureRow,
// which the writers match up again by area. RunJson and RunCsv also take facts and detail lines
// straight from the model, so they need the same model the results were collected from. ExitCode,
// Quiet and BusyNotices are worked out from the fields at each call, so the failure flags must be
// set before a writer runs.
std::string JsonString(const std::wstring& s) {
  std::string out = "\"";
  for (char c : ToCodePage(s)) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof(buffer), "\\u%04x", c);
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string CsvField(const std::wstring& s) {
  const std::string bytes = ToCodePage(s);
  // Only a field holding a comma, a quote or a line break is quoted, with each inner quote
  // doubled: a,"b" becomes "a,""b""". Other text goes out unchanged.
  if (bytes.find_first_of(",\"\r\n") == std::string::npos) return bytes;
  std::string out = "\"";
  for (char c : bytes) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// One fact: its name and its value as JSON and as text.
struct Fact {
  // Only the pointer is kept. FactsOf passes string literals, which outlive the Fact.
  const wchar_t* name;
  // Complete JSON, with quotes and escapes already in place for a text, so RunJson inserts it as
  // it is. RunCsv uses the plain text and does its own quoting.
  std::string json;
  std::wstring text;
};

Fact TextFact(const wchar_t* name, const Text& value) { return {name, JsonString(value), value}; }
Fact NumberFact(const wchar_t* name, double value) {
  const std::string n = NumberText(value);
  // Widening character by character is enough, because NumberText gives only ASCII digits, signs,
  // a point and an exponent letter.
  return {name, n, std::wstring(n.begin(), n.end())};
}
Fact FlagFact(const wchar_t* name, Flag value) {
  return {name, value != kFalse ? "true" : "false", value != kFalse ? L"True" : L"False"};
}

// The names become keys of one JSON object for the area, so they must stay unique within it. Both
// writers keep the order given here.
std::vector<Fact> FactsOf(Area area, const ResultsModel& m) {
  switch (area) {
    case Area::System:
      return {TextFact(L"BIOS", m.BIOS),
              TextFact(L"BUS", m.BUS),
              TextFact(L"OSVER", m.OSVER),
              TextFact(L"navapp", m.navapp),
              TextFact(L"APM", m.APM),
              TextFact(L"BadApps", m.BadApps),
              TextFact(L"OtherApps", m.OtherApps)};
    case Area::Cpu:
      return {TextFact(L"IDCPU", m.IDCPU),
              TextFact(L"CPUID", m.CPUID),
              NumberFact(L"ClockSpeed", m.ClockSpeed),
              NumberFact(L"NumberOfCpus", m.NumberOfCpus),
              NumberFact(L"cpuload", m.cpuload),
              NumberFact(L"lowmips", m.lowmips),
              FlagFact(L"bHaveMMX", m.bHaveMMX),
              FlagFact(L"bHave3DNow", m.bHave3DNow),
              FlagFact(L"bHaveKNI", m.bHaveKNI),
              FlagFact(L"bHavePSNUM", m.bHavePSNUM),
              TextFact(L"PSN", m.PSN)};
    case Area::Video:
      return {NumberFact(L"vidbpp", m.vidbpp), NumberFact(L"vidw", m.vidw),
              NumberFact(L"vidh", m.vidh), TextFact(L"VideoBoard", m.VideoBoard),
              TextFact(L"AccOpt", m.AccOpt)};
    case Area::OpenGL:
      return {FlagFact(L"bOpenGL", m.bOpenGL)};
    case Area::Direct3D:
      return {FlagFact(L"bDirect3D", m.bDirect3D), NumberFact(L"DXVersion", m.DXVersion),
              FlagFact(L"bHasSecondary", m.bHasSecondary)};
    case Area::Memory:
      return {NumberFact(L"InstalledRAM", m.InstalledRAM),
              NumberFact(L"FreeRAM", m.FreeRAM),
              NumberFact(L"MemoryUsed", m.MemoryUsed),
              TextFact(L"PageFileDriver", m.PageFileDriver),
              NumberFact(L"TotalPageFile", m.TotalPageFile),
              NumberFact(L"FreePageFile", m.FreePageFile)};
    case Area::Disk:
      return {NumberFact(L"cachedTime", m.cachedTime),
              NumberFact(L"uncachedTime", m.uncachedTime),
              NumberFact(L"cachedBytes", m.cachedBytes),
              NumberFact(L"uncachedBytes", m.uncachedBytes),
              NumberFact(L"NBlocksCached", m.NBlocksCached),
              NumberFact(L"NBlocksUncached", m.NBlocksUncached)};
  }
  // Reached only by a value that matches none of the cases, which then has no facts.
  return {};
}

struct DetailLine {
  const wchar_t* list;
  std::wstring description;
  float value;
};

void AddList(std::vector<DetailLine>& out, const wchar_t* name, Integer count,
             const std::vector<float>& values, const std::vector<Text>& texts) {
  for (Integer i = 0; i < count; ++i) {
    const auto at = static_cast<size_t>(i);
    // The count comes from the model separately from the two vectors, so the shortest of the three
    // decides: a count of 5 with 4 texts adds 4 lines. A count of 0 or less adds none.
    if (at >= values.size() || at >= texts.size()) break;
    out.push_back({name, texts[at], values[at]});
  }
}

void AddList(std::vector<DetailLine>& out, const wchar_t* name, const DetailList& list) {
  AddList(out, name, list.count, list.values, list.texts);
}

// The detail lines the report lists for the area, in its order, then the
// means of the area's other run vectors.
std::vector<DetailLine> DetailsOf(const AreaRow& row, const ResultsModel& m) {
  std::vector<DetailLine> lines;
  // An area whose library is absent has no detail lines, so whatever its lists hold is not
  // reported.
  if (!LibraryPresent(row, m)) return lines;
  switch (row.area) {
    case Area::System:
      break;
    case Area::Cpu:
      AddList(lines, L"cpuDetails", m.cpu);
      AddList(lines, L"icpuDetails", m.icpuDetail);
      break;
    case Area::Video:
      AddList(lines, L"vidDetails", m.vid);
      break;
    case Area::OpenGL:
      AddList(lines, L"GLDetails", m.gl);
      break;
    case Area::Direct3D:
      AddList(lines, L"DDDetails", m.dd);
      AddList(lines, L"DD1Details", m.dd1);
      break;
    case Area::Memory:
      for (const DetailVector& vector : row.detailVectors) {
        const RunVector& v = m.*vector.field;
        // Element 0 of a run vector is its mean. These vectors have no separate description, so
        // the name fills both columns, and they come ahead of the MemDetails lines.
        if (!v.empty()) lines.push_back({vector.name, vector.name, v[0]});
      }
      AddList(lines, L"MemDetails", m.mem);
      break;
    case Area::Disk:
      // The cached and uncached values share one count and one list of descriptions, so index i
      // must mean the same test in all three vectors.
      AddList(lines, L"cachedDetails", m.nDiskDetails, m.cachedDetails, m.DiskDescriptions);
      AddList(lines, L"uncachedDetails", m.nDiskDetails, m.uncachedDetails, m.DiskDescriptions);
      break;
  }
  return lines;
}

// A load in processors, to two decimals; null where a repeat has no reading.
std::string LoadJson(double load) {
  // JSON has no NaN or infinity, and a 0 would read as an idle machine. NumberText turns such
  // values into 0, so they have to be caught first.
  if (!std::isfinite(load)) return "null";
  // For example, 0.126 is scaled to 12.6, rounded to 13 and written as 0.13.
  return NumberText(std::round(load * 100.0) / 100.0);
}

double AreaSeconds(const RunResults& results, Area area) {
  // Rounded to whole milliseconds: 1.23456 s becomes 1.235.
  return std::round(results.areaSeconds[BoxOf(area)] * 1000.0) / 1000.0;
}

std::string Join(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

}  // namespace

std::string NumberText(double value) {
  // NaN and infinity become 0, so the result can be placed in JSON as a number without a check by
  // the caller.
  if (!std::isfinite(value)) return "0";
  // A value that is a float (every figure) needs only as many digits as
  // read back to the same float; any other double needs up to 17.
  const bool isFloat = static_cast<double>(static_cast<float>(value)) == value;
  char buffer[40] = "0";
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
    const double back = std::strtod(buffer, nullptr);
    // Stops at the first precision that reads back unchanged. The float 245.7 fails as 2e+02,
    // 2.5e+02 and 246, then matches with 4 digits. Compared as a double it would need many more
    // digits, because the float is only near 245.7.
    if (isFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value) break;
  }
  // The runtime's C locale writes a point whatever the user's settings.
  return buffer;
}

int RunResults::ExitCode() const {
  RunVerdict verdict;
  verdict.fileNotWritten = fileNotWritten;
  verdict.uploadFailed = uploadFailed;
  // One area that did not measure is enough. ExitCodeOf ranks this against the two flags copied
  // above.
  for (const AreaResult& a : areas) verdict.areaFailed = verdict.areaFailed || !a.measured;
  return ExitCodeOf(verdict);
}

bool RunResults::Quiet(std::wstring* why) const {
  for (const FigureRow& f : figures) {
    // A figure without a reading rules out a quiet result, and it is looked for first, so this
    // reason wins over a busy area. With no figures at all the run counts as quiet.
    if (f.gauged) continue;
    if (why) *why = L"The load of other programs could not be measured for " + std::wstring(f.name);
    return false;
  }
  const std::vector<std::wstring> busy = BusyNotices();
  if (busy.empty()) {
    if (why) why->clear();
    return true;
  }
  // Only the first busy area, in area order, is named here; BusyNotices gives them all.
  if (why) *why = busy.front();
  return false;
}

std::vector<std::wstring> RunResults::BusyNotices() const {
  std::vector<std::wstring> out;
  for (const AreaResult& a : areas) {
    // Starts below any real load, so that a busy figure with a highest load of 0 still yields a
    // notice, while an area with no busy figure stays at -1 and yields none.
    double busiest = -1;
    for (const FigureRow& f : figures) {
      // Figures without a reading are passed over, since they have no load to quote; Quiet reports
      // them itself.
      if (f.area == a.area && f.gauged && !f.quiet) busiest = std::max(busiest, f.busiestRun);
    }
    if (busiest >= 0) out.push_back(BusyNotice(a.area, busiest, processors));
  }
  return out;
}

// Fills the repeat counts, the processors, the areas and the figures. The time stamps, notices,
// page, upload and steadiness fields keep their defaults until the caller sets them.
RunResults CollectRunResults(const ResultsModel& model, const RunRequest& request) {
  RunResults r;
  // A run vector holds the mean at 0, the repeats at 1 .. R and the spread at R+1. A length of 5
  // therefore means 3 repeats, with the spread at index 4. The length of dhrys stands for all the
  // vectors.
  const size_t length = model.dhrys.size();
  r.repeats = length >= 2 ? static_cast<int>(length - 2) : 0;
  r.repeatsAsked = static_cast<int>(request.repeats);
  // The gauge's own count is preferred because the verdicts and the busy notices relate their
  // loads to this number.
  r.processors = model.busyCounters ? model.busyCounters->Processors() : model.NumberOfCpus;
  for (const AreaRow& row : Areas()) {
    if (!request.Selected(row.area)) continue;
    AreaResult area;
    area.area = row.area;
    // The system area is judged by whether its OS version text arrived. The others start as
    // measured and lose that below if a figure fails.
    area.measured = row.area == Area::System ? !model.OSVER.empty() : true;
    // Without its library the area measured nothing: its headline figure failed.
    if (!LibraryPresent(row, model)) area.failed.push_back(row.figures.front().name);
    for (const Figure& f : row.figures) {
      if (!FigureShown(row, f, model)) continue;
      const RunVector& v = model.*(f.field);
      FigureRow figure{f.name, row.area, f.unit};
      if (!v.empty()) figure.mean = v[0];
      const size_t spreadAt = static_cast<size_t>(r.repeats) + 1;
      // A vector shorter than dhrys keeps the default spread of 0, and the loop below ends at its
      // last element, so neither reads past the end.
      if (spreadAt < v.size()) figure.spread = v[spreadAt];
      for (int run = 1; run <= r.repeats && static_cast<size_t>(run) < v.size(); ++run) {
        figure.runs.push_back(v[static_cast<size_t>(run)]);
      }
      figure.otherLoads = LoadsOf(model, f.field, r.repeats);
      // The kind of figure goes into the verdict along with the loads and the processor count, so
      // equal loads need not be judged alike for different figures.
      const FigureVerdict verdict = Judge(KindOf(f.field), figure.otherLoads, r.processors);
      figure.gauged = verdict.measured;
      figure.otherLoad = verdict.otherLoad;
      figure.busiestRun = verdict.highest;
      figure.quiet = verdict.quiet;
      // Written as a negation so that a NaN mean fails too; mean <= 0 would let it through.
      if (!(figure.mean > 0)) area.failed.push_back(f.name);
      r.figures.push_back(std::move(figure));
    }
    // Comes after the figure loop because both a missing library and a failed figure add to this
    // list.
    if (!area.failed.empty()) area.measured = false;
    r.areas.push_back(std::move(area));
  }
  return r;
}

// Builds the pieces from the inside out and joins them at the end. Texts pass through JsonString
// and measured values through NumberText or LoadJson, which keeps the document valid whatever the
// model holds.
std::string RunJson(const RunResults& results, const ResultsModel& model) {
  std::vector<std::string> areas;
  for (const AreaResult& a : results.areas) {
    std::vector<std::string> figures, failed, facts, details;
    for (const FigureRow& f : results.figures) {
      // The figures of all areas are in one list, so each area picks out its own.
      if (f.area != a.area) continue;
      std::vector<std::string> runs, loads;
      for (float v : f.runs) runs.push_back(NumberText(v));
      for (double load : f.otherLoads) loads.push_back(LoadJson(load));
      figures.push_back("        {\"name\": " + JsonString(f.name) +
                        ", \"unit\": " + JsonString(f.unit) + ", \"mean\": " + NumberText(f.mean) +
                        ", \"spread\": " + NumberText(f.spread) + ", \"runs\": [" +
                        Join(runs, ", ") + "],\n         \"otherLoad\": " +
                        (f.gauged ? LoadJson(f.otherLoad) : "null") + ", \"otherLoadRuns\": [" +
                        Join(loads, ", ") + "], \"quiet\": " + (f.quiet ? "true" : "false") + "}");
    }
    for (const std::wstring& name : a.failed) failed.push_back(JsonString(name));
    for (const Fact& fact : FactsOf(a.area, model)) {
      facts.push_back("        " + JsonString(fact.name) + ": " + fact.json);
    }
    for (const DetailLine& d : DetailsOf(RowOf(a.area), model)) {
      details.push_back("        {\"list\": " + JsonString(d.list) + ", \"description\": " +
                        JsonString(d.description) + ", \"value\": " + NumberText(d.value) +
                        ", \"unit\": " + JsonString(DetailUnit(d.list, d.description)) + "}");
    }
    areas.push_back("    {\"name\": " + JsonString(RowOf(a.area).name) +
                    ", \"measured\": " + (a.measured ? "true" : "false") +
                    ", \"secondsPerRepeat\": " + NumberText(AreaSeconds(results, a.area)) +
                    ", \"failed\": [" + Join(failed, ", ") + "],\n      \"figures\": [\n" +
                    Join(figures, ",\n") + "\n      ],\n      \"facts\": {\n" + Join(facts, ",\n") +
                    "\n      },\n      \"details\": [\n" + Join(details, ",\n") + "\n      ]}");
  }
  std::vector<std::string> notices;
  for (const Notice& n : results.notices) {
    notices.push_back("    {\"caption\": " + JsonString(n.caption) +
                      ", \"text\": " + JsonString(n.text) + "}");
  }
  // Stays empty for a quiet run, so quietReason is then an empty string and the key is still
  // there.
  std::wstring why;
  const bool quiet = results.Quiet(&why);
  std::string upload;
  // The fragment brings its own leading comma. When no upload was asked for it stays empty and the
  // key drops out without leaving a stray comma; the steady keys work the same way.
  if (results.uploadAsked) {
    upload = ",\n  \"upload\": {\"url\": " + JsonString(results.upload.url) + ", \"status\": " +
             JsonString(results.upload.tried ? results.upload.status : L"not sent yet") +
             ", \"httpStatus\": " + std::to_string(results.upload.httpStatus) + "}";
  }
  std::string steady;
  if (results.untilSteady) {
    steady = ",\n  \"steadyPercent\": " + NumberText(results.steadyPercent) +
             ",\n  \"steady\": " + (results.steady ? "true" : "false") +
             ",\n  \"steadyReason\": " + JsonString(results.steadyReason);
  }
  std::vector<std::string> components;
  for (const auto& [name, v] : results.components) {
    components.push_back("    {\"name\": " + JsonString(name) + ", \"file\": " +
                         JsonString(v.file) + ", \"version\": " + JsonString(v.version) + "}");
  }
  return "{\n  \"schema\": \"korvane-run-1\",\n  \"program\": {\"name\": \"Korvane\", "
         "\"version\": " +
         JsonString(VersionText()) + "},\n  \"components\": [\n" + Join(components, ",\n") +
         "\n  ],\n  \"started\": " + JsonString(results.started) +
         ",\n  \"finished\": " + JsonString(results.finished) +
         ",\n  \"timeZone\": " + JsonString(results.timeZone) +
         ",\n  \"timeZoneName\": " + JsonString(results.timeZoneName) +
         ",\n  \"repeats\": " + std::to_string(results.repeats) +
         ",\n  \"repeatsAsked\": " + std::to_string(results.repeatsAsked) +
         ",\n  \"stopped\": " + (results.stopped ? "true" : "false") + steady +
         ",\n  \"exitCode\": " + std::to_string(results.ExitCode()) +
         ",\n  \"processors\": " + std::to_string(results.processors) +
         ",\n  \"quiet\": " + (quiet ? "true" : "false") +
         ",\n  \"quietReason\": " + JsonString(why) +
         ",\n  \"resultsPage\": " + JsonString(results.resultsPage) + upload +
         ",\n  \"areas\": [\n" + Join(areas, ",\n") + "\n  ],\n  \"notices\": [\n" +
         Join(notices, ",\n") + "\n  ]\n}\n";
}

std::string RunCsv(const RunResults& results, const ResultsModel& model) {
  // Every row has every column, so the ones after the runs stay in place;
  // the run's start and exit code on each row keep joined files apart.
  std::string out = "kind,area,name,unit,mean,spread";
  // The number of run columns follows the repeats used: with 3 repeats the header gets
  // run1,run2,run3.
  for (int run = 1; run <= results.repeats; ++run) out += ",run" + std::to_string(run);
  out += ",otherLoad,quiet,detailUnit,started,exitCode\r\n";
  // The same for every row, so it is built once. It starts with a comma that closes the detailUnit
  // column.
  const std::string tail =
      "," + CsvField(results.started) + "," + std::to_string(results.ExitCode()) + "\r\n";
  const auto runs = [&](const std::vector<float>& values) {
    std::string cells;
    // Always writes one cell for each repeat, empty where a value is missing: with 3 repeats, two
    // values give ",5,6,". Detail and fact rows pass an empty list to fill the same columns.
    for (int run = 0; run < results.repeats; ++run) {
      cells += ",";
      if (static_cast<size_t>(run) < values.size()) cells += NumberText(values[run]);
    }
    return cells;
  };
  for (const AreaResult& a : results.areas) {
    const std::string area = ToCodePage(RowOf(a.area).name);
    for (const FigureRow& f : results.figures) {
      if (f.area != a.area) continue;
      out += "figure," + area + "," + CsvField(f.name) + "," + CsvField(f.unit) + "," +
             NumberText(f.mean) + "," + NumberText(f.spread) + runs(f.runs) + "," +
             (f.gauged ? LoadJson(f.otherLoad) : "") + "," + (f.quiet ? "true" : "false") + "," +
             tail;
    }
    for (const DetailLine& d : DetailsOf(RowOf(a.area), model)) {
      // A detail row has the list in the name column, the description in the unit column and the
      // value in the mean column. Spread, runs, otherLoad and quiet stay empty.
      out += "detail," + area + "," + CsvField(d.list) + "," + CsvField(d.description) + "," +
             NumberText(d.value) + "," + runs({}) + ",,," +
             CsvField(DetailUnit(d.list, d.description)) + tail;
    }
    for (const Fact& fact : FactsOf(a.area, model)) {
      // A fact's text goes in the mean column, with the unit left empty, so that column is not
      // numeric on every row.
      out += "fact," + area + "," + CsvField(fact.name) + ",," + CsvField(fact.text) + "," +
             runs({}) + ",,," + tail;
    }
  }
  return out;
}

std::wstring RunSummary(const RunResults& results, const std::wstring& reportText) {
  std::wstring out = L"Korvane: " + std::to_wstring(results.repeats) + L" of " +
                     std::to_wstring(results.repeatsAsked) + L" repeats" +
                     (results.stopped ? L" (stopped)" : L"") + L"\r\n";
  if (results.untilSteady) out += results.steadyReason + L"\r\n";
  out += reportText + L"\r\n";
  for (const AreaResult& a : results.areas) {
    if (a.measured) continue;
    out += L"FAILED: " + std::wstring(RowOf(a.area).name);
    // The list can be empty, as for a system area without its OS version text; the line then names
    // the area alone.
    for (const std::wstring& name : a.failed) out += L" " + name;
    out += L"\r\n";
  }
  for (const Notice& n : results.notices) {
    out += L"Notice (" + n.caption + L"): " + n.text + L"\r\n";
  }
  if (!results.resultsPage.empty()) {
    out += L"Results page: " + results.resultsPage + L"\r\n";
  } else {
    out += L"Results page not saved";
    // Gives one line such as "Results page not saved: first; second", or no colon at all when no
    // reasons were recorded.
    for (size_t i = 0; i < results.resultsPageErrors.size(); ++i) {
      out += (i == 0 ? L": " : L"; ") + results.resultsPageErrors[i];
    }
    out += L"\r\n";
  }
  return out;
}

}  // namespace korvane
