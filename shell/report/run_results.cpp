// Figures, facts and details of a Go as JSON, CSV and a console summary.
#include "run_results.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "run/command_line.h"
#include "platform/utf8_text.h"
#include "run/figure_gauge.h"
#include "run/figure_verdict.h"

namespace korvane {
namespace {

struct FigureDef {
  const wchar_t* name;
  int area;
  RunVector ResultsModel::*vector;
  const wchar_t* unit;
};

// The report's headline lines, in its order, with its unit texts.
constexpr FigureDef kFigures[] = {
    {L"dhrys", 2, &ResultsModel::dhrys, L"MIPS (Integer operations)"},
    {L"whets", 2, &ResultsModel::whets, L"MFLOPS (Floating point operations)"},
    {L"icpu", 2, &ResultsModel::icpu, L"(Integer application simulation)"},
    {L"ifpu", 2, &ResultsModel::ifpu, L"(Floating point application simulation)"},
    {L"immx", 2, &ResultsModel::immx, L"(MMX application simulation)"},
    {L"vidMPS", 3, &ResultsModel::vidMPS, L"Video MPixels/s"},
    {L"GLMPS", 4, &ResultsModel::GLMPS, L"OpenGL MPixels/s"},
    {L"DDMPS", 5, &ResultsModel::DDMPS, L"Direct3D MPixels/s"},
    {L"ADDNullScore", 5, &ResultsModel::ADDNullScore, L"Direct3D Null driver score"},
    {L"ADDPrimaryScore", 5, &ResultsModel::ADDPrimaryScore, L"Direct3D Primary driver score"},
    {L"ADDSecondaryScore", 5, &ResultsModel::ADDSecondaryScore, L"Direct3D Secondary driver score"},
    {L"MemAccessSpeed", 6, &ResultsModel::MemAccessSpeed, L"RAM MB/s"},
    {L"cachedSpeed", 7, &ResultsModel::cachedSpeed, L"cached disk MB/s"},
    {L"uncachedSpeed", 7, &ResultsModel::uncachedSpeed, L"uncached disk MB/s"},
};

// Whether the report shows the figure, by its own conditions.
bool Reported(const FigureDef& f, const ResultsModel& model) {
  const std::wstring name = f.name;
  if (f.area == 4) return model.bOpenGL != kFalse;
  if (f.area != 5) return true;
  if (model.bDirect3D == kFalse) return false;
  if (name == L"DDMPS") return true;
  if (model.DXVersion < 600) return false;
  return name != L"ADDSecondaryScore" || model.bHasSecondary != kFalse;
}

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
  if (bytes.find_first_of(",\"\r\n") == std::string::npos) return bytes;
  std::string out = "\"";
  for (char c : bytes) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// One fact: its name and its value as JSON and as text.
struct Fact {
  const wchar_t* name;
  std::string json;
  std::wstring text;
};

Fact TextFact(const wchar_t* name, const Text& value) { return {name, JsonString(value), value}; }
Fact NumberFact(const wchar_t* name, double value) {
  const std::string n = NumberText(value);
  return {name, n, std::wstring(n.begin(), n.end())};
}
Fact FlagFact(const wchar_t* name, Flag value) {
  return {name, value != kFalse ? "true" : "false", value != kFalse ? L"True" : L"False"};
}

std::vector<Fact> FactsOf(int area, const ResultsModel& m) {
  switch (area) {
    case 1:
      return {TextFact(L"BIOS", m.BIOS),
              TextFact(L"BUS", m.BUS),
              TextFact(L"OSVER", m.OSVER),
              TextFact(L"navapp", m.navapp),
              TextFact(L"APM", m.APM),
              TextFact(L"BadApps", m.BadApps),
              TextFact(L"OtherApps", m.OtherApps)};
    case 2:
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
    case 3:
      return {NumberFact(L"vidbpp", m.vidbpp), NumberFact(L"vidw", m.vidw),
              NumberFact(L"vidh", m.vidh), TextFact(L"VideoBoard", m.VideoBoard),
              TextFact(L"AccOpt", m.AccOpt)};
    case 4:
      return {FlagFact(L"bOpenGL", m.bOpenGL)};
    case 5:
      return {FlagFact(L"bDirect3D", m.bDirect3D), NumberFact(L"DXVersion", m.DXVersion),
              FlagFact(L"bHasSecondary", m.bHasSecondary)};
    case 6:
      return {NumberFact(L"InstalledRAM", m.InstalledRAM),
              NumberFact(L"FreeRAM", m.FreeRAM),
              NumberFact(L"MemoryUsed", m.MemoryUsed),
              TextFact(L"PageFileDriver", m.PageFileDriver),
              NumberFact(L"TotalPageFile", m.TotalPageFile),
              NumberFact(L"FreePageFile", m.FreePageFile)};
    case 7:
      return {NumberFact(L"cachedTime", m.cachedTime),
              NumberFact(L"uncachedTime", m.uncachedTime),
              NumberFact(L"cachedBytes", m.cachedBytes),
              NumberFact(L"uncachedBytes", m.uncachedBytes),
              NumberFact(L"NBlocksCached", m.NBlocksCached),
              NumberFact(L"NBlocksUncached", m.NBlocksUncached)};
    default:
      return {};
  }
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
    if (at >= values.size() || at >= texts.size()) break;
    out.push_back({name, texts[at], values[at]});
  }
}

void AddList(std::vector<DetailLine>& out, const wchar_t* name, const DetailList& list) {
  AddList(out, name, list.count, list.values, list.texts);
}

// The detail lines the report lists for the area, in its order.
std::vector<DetailLine> DetailsOf(int area, const ResultsModel& m) {
  std::vector<DetailLine> lines;
  switch (area) {
    case 2:
      AddList(lines, L"cpuDetails", m.cpu);
      AddList(lines, L"icpuDetails", m.icpuDetail);
      break;
    case 3:
      AddList(lines, L"vidDetails", m.vid);
      break;
    case 4:
      if (m.bOpenGL != kFalse) AddList(lines, L"GLDetails", m.gl);
      break;
    case 5:
      if (m.bDirect3D != kFalse) {
        AddList(lines, L"DDDetails", m.dd);
        AddList(lines, L"DD1Details", m.dd1);
      }
      break;
    case 6:
      for (const auto& [name, vector] : {std::pair{L"MemReadSpeed", &ResultsModel::MemReadSpeed},
                                         std::pair{L"MemWriteSpeed", &ResultsModel::MemWriteSpeed},
                                         std::pair{L"MemCopySpeed", &ResultsModel::MemCopySpeed}}) {
        const RunVector& v = m.*vector;
        if (!v.empty()) lines.push_back({name, name, v[0]});
      }
      AddList(lines, L"MemDetails", m.mem);
      break;
    case 7:
      AddList(lines, L"cachedDetails", m.nDiskDetails, m.cachedDetails, m.DiskDescriptions);
      AddList(lines, L"uncachedDetails", m.nDiskDetails, m.uncachedDetails, m.DiskDescriptions);
      break;
    default:
      break;
  }
  return lines;
}

// A load in processors, to two decimals; null where a repeat has no reading.
std::string LoadJson(double load) {
  if (!std::isfinite(load)) return "null";
  return NumberText(std::round(load * 100.0) / 100.0);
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
  if (!std::isfinite(value)) return "0";
  // A value that is a float (every figure) needs only as many digits as
  // read back to the same float; any other double needs up to 17.
  const bool isFloat = static_cast<double>(static_cast<float>(value)) == value;
  char buffer[40] = "0";
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
    const double back = std::strtod(buffer, nullptr);
    if (isFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value) break;
  }
  // The runtime's C locale writes a point whatever the user's settings.
  return buffer;
}

std::vector<FigureField> FigureFields() {
  std::vector<FigureField> fields;
  for (const FigureDef& f : kFigures) fields.push_back(f.vector);
  return fields;
}

std::vector<std::wstring> FigureNames() {
  std::vector<std::wstring> names;
  for (const FigureDef& f : kFigures) names.emplace_back(f.name);
  return names;
}

std::wstring FigureUnit(const std::wstring& name) {
  for (const FigureDef& f : kFigures) {
    if (name == f.name) return f.unit;
  }
  return std::wstring();
}

int RunResults::ExitCode() const {
  RunVerdict verdict;
  verdict.fileNotWritten = fileNotWritten;
  verdict.uploadFailed = uploadFailed;
  for (const AreaResult& a : areas) verdict.areaFailed = verdict.areaFailed || !a.measured;
  return ExitCodeOf(verdict);
}

bool RunResults::Quiet(std::wstring* why) const {
  for (const FigureRow& f : figures) {
    if (f.gauged) continue;
    if (why) *why = L"The load of other programs could not be measured for " + std::wstring(f.name);
    return false;
  }
  const std::vector<std::wstring> busy = BusyNotices();
  if (busy.empty()) {
    if (why) why->clear();
    return true;
  }
  if (why) *why = busy.front();
  return false;
}

std::vector<std::wstring> RunResults::BusyNotices() const {
  std::vector<std::wstring> out;
  for (const AreaResult& a : areas) {
    double busiest = -1;
    for (const FigureRow& f : figures) {
      if (f.area == a.area && f.gauged && !f.quiet) busiest = std::max(busiest, f.busiestRun);
    }
    if (busiest >= 0) out.push_back(BusyNotice(a.area, busiest, processors));
  }
  return out;
}

RunResults CollectRunResults(const ResultsModel& model, const IFormView& view) {
  RunResults r;
  const size_t length = model.dhrys.size();
  r.repeats = length >= 2 ? static_cast<int>(length - 2) : 0;
  r.repeatsAsked = static_cast<int>(view.SpinnerValue());
  r.processors = model.busyCounters ? model.busyCounters->Processors() : model.NumberOfCpus;
  for (int k = 1; k <= 7; ++k) {
    if (view.Check(k) != CheckState::Checked) continue;
    AreaResult area;
    area.area = k;
    area.measured = k == 1 ? !model.OSVER.empty() : true;
    if (k == 4 && model.bOpenGL == kFalse) area.failed.push_back(L"GLMPS");
    if (k == 5 && model.bDirect3D == kFalse) area.failed.push_back(L"DDMPS");
    for (const FigureDef& f : kFigures) {
      if (f.area != k || !Reported(f, model)) continue;
      const RunVector& v = model.*(f.vector);
      FigureRow row{f.name, f.area, f.unit};
      if (!v.empty()) row.mean = v[0];
      const size_t spreadAt = static_cast<size_t>(r.repeats) + 1;
      if (spreadAt < v.size()) row.spread = v[spreadAt];
      for (int run = 1; run <= r.repeats && static_cast<size_t>(run) < v.size(); ++run) {
        row.runs.push_back(v[static_cast<size_t>(run)]);
      }
      row.otherLoads = LoadsOf(model, f.vector, r.repeats);
      const FigureVerdict verdict = Judge(KindOf(f.vector), row.otherLoads, r.processors);
      row.gauged = verdict.measured;
      row.otherLoad = verdict.otherLoad;
      row.busiestRun = verdict.highest;
      row.quiet = verdict.quiet;
      if (!(row.mean > 0)) area.failed.push_back(f.name);
      r.figures.push_back(std::move(row));
    }
    if (!area.failed.empty()) area.measured = false;
    r.areas.push_back(std::move(area));
  }
  return r;
}

std::string RunJson(const RunResults& results, const ResultsModel& model, const IFormView& view) {
  (void)view;
  std::vector<std::string> areas;
  for (const AreaResult& a : results.areas) {
    std::vector<std::string> figures, failed, facts, details;
    for (const FigureRow& f : results.figures) {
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
    for (const DetailLine& d : DetailsOf(a.area, model)) {
      details.push_back("        {\"list\": " + JsonString(d.list) + ", \"description\": " +
                        JsonString(d.description) + ", \"value\": " + NumberText(d.value) + "}");
    }
    areas.push_back("    {\"name\": " + JsonString(kAreaNames[a.area]) +
                    ", \"measured\": " + (a.measured ? "true" : "false") + ", \"failed\": [" +
                    Join(failed, ", ") + "],\n      \"figures\": [\n" + Join(figures, ",\n") +
                    "\n      ],\n      \"facts\": {\n" + Join(facts, ",\n") +
                    "\n      },\n      \"details\": [\n" + Join(details, ",\n") + "\n      ]}");
  }
  std::vector<std::string> notices;
  for (const Notice& n : results.notices) {
    notices.push_back("    {\"caption\": " + JsonString(n.caption) +
                      ", \"text\": " + JsonString(n.text) + "}");
  }
  std::wstring why;
  const bool quiet = results.Quiet(&why);
  std::string upload;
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
  return "{\n  \"schema\": \"korvane-run-1\",\n  \"started\": " + JsonString(results.started) +
         ",\n  \"finished\": " + JsonString(results.finished) +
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

std::string RunCsv(const RunResults& results, const ResultsModel& model, const IFormView& view) {
  (void)view;
  std::string out = "kind,area,name,unit,mean,spread";
  for (int run = 1; run <= results.repeats; ++run) out += ",run" + std::to_string(run);
  out += "\r\n";
  for (const AreaResult& a : results.areas) {
    const std::string area = ToCodePage(kAreaNames[a.area]);
    for (const FigureRow& f : results.figures) {
      if (f.area != a.area) continue;
      out += "figure," + area + "," + CsvField(f.name) + "," + CsvField(f.unit) + "," +
             NumberText(f.mean) + "," + NumberText(f.spread);
      for (float v : f.runs) out += "," + NumberText(v);
      out += "\r\n";
    }
    for (const DetailLine& d : DetailsOf(a.area, model)) {
      out += "detail," + area + "," + CsvField(d.list) + "," + CsvField(d.description) + "," +
             NumberText(d.value) + ",\r\n";
    }
    for (const Fact& fact : FactsOf(a.area, model)) {
      out += "fact," + area + "," + CsvField(fact.name) + ",," + CsvField(fact.text) + ",\r\n";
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
    out += L"FAILED: " + std::wstring(kAreaNames[a.area]);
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
    for (size_t i = 0; i < results.resultsPageErrors.size(); ++i) {
      out += (i == 0 ? L": " : L"; ") + results.resultsPageErrors[i];
    }
    out += L"\r\n";
  }
  return out;
}

}  // namespace korvane
