// Writes the results page. Each line is its own step: a step whose value
// cannot be had is left out and writing goes on with the next line. Every
// text from the model or the engine is escaped and every hidden field value
// quoted, so a browser shows and posts exactly the stored texts.
#include "results_page.h"

#include <optional>

#include "disk_facts.h"
#include "html_text.h"
#include "results_checksum.h"
#include "text_forms.h"

namespace korvane {
namespace {

// Saves the results as an HTML page whose form posts them when the Analyze button is pressed.
// SaveResultsPage goes through the places from ResultsPagePlaces, opens a temporary file beside
// each, has WriteResultsPage fill and close it, and then puts it in place under the final name;
// the first place that succeeds ends the search. PageWriter composes the page: the tables are
// drawn from the model whatever is selected, while the area fields follow the selection. A missing
// value costs one line, but a failed write or close costs the page at that place. SavedPage
// carries the outcome to the message functions.
constexpr wchar_t kDesktopPage[] = L"\\desktop\\Korvane Results.html";
constexpr wchar_t kFallbackPath[] = L"c:\\Korvane Results.html";

std::wstring EnvironmentValue(const wchar_t* name) {
  DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) return std::wstring();
  std::wstring value(needed, L'\0');
  // The first call returned the size with the terminator, this one returns the length without it:
  // for a 10-character value needed is 11 and n is 10, and resize drops the spare character. An n
  // of needed or more means the variable grew between the two calls, and it then counts as not
  // set.
  DWORD n = GetEnvironmentVariableW(name, value.data(), needed);
  if (n == 0 || n >= needed) return std::wstring();
  value.resize(n);
  return value;
}

// Converts in two passes, first asking for the byte count and then filling a buffer of that size.
// The length is passed explicitly, so no terminator is counted or written.
std::string ToAnsi(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::optional<float> Mean(const RunVector& v) {
  if (v.empty()) return std::nullopt;
  return v[0];
}

std::optional<Text> MeanText(const RunVector& v) {
  auto mean = Mean(v);
  if (!mean) return std::nullopt;
  return SingleText(*mean);
}

// An index outside the list gives no value rather than an error, which lets callers ask for a
// fixed range of indexes and have Field leave out the absent ones.
std::optional<Text> DetailText(const std::vector<float>& values, int index) {
  if (index < 0 || static_cast<size_t>(index) >= values.size()) return std::nullopt;
  return SingleText(values[static_cast<size_t>(index)]);
}

std::optional<Text> DetailText(const std::vector<Text>& texts, int index) {
  if (index < 0 || static_cast<size_t>(index) >= texts.size()) return std::nullopt;
  return texts[static_cast<size_t>(index)];
}

// Writes one page into a file the caller has already opened. The constructor arguments are kept by
// reference, so they must outlive the writer, and path is the final name shown in the page, not
// the temporary file being written.
class PageWriter {
 public:
  PageWriter(IResultsFile& file, const std::wstring& path, const ResultsModel& model,
             const IAreaSelection& areas, const std::wstring& analysisAddress, const Clock& now)
      : file_(file),
        path_(path),
        model_(model),
        areas_(areas),
        address_(analysisAddress),
        now_(now) {}

  // True when every line was written and the file closed.
  bool Write() {
    // Opens the form as well as writing the tables, so it must run before the field methods; the
    // closing form line comes after the checksum, which keeps the hidden fields inside the form.
    HeadAndTables();
    if (Selected(Area::System)) SystemFields();
    if (Selected(Area::Cpu)) CpuFields();
    if (Selected(Area::Video)) VideoFields();
    if (Selected(Area::OpenGL)) OpenGLFields();
    if (Selected(Area::Direct3D)) Direct3DFields();
    if (Selected(Area::Memory)) MemoryFields();
    if (Selected(Area::Disk)) DiskFields();
    // The checksum is computed from the model without regard to the selected areas, so it can
    // include figures that have no field on this page.
    Step([&]() -> std::optional<Text> {
      return FieldLine(L"checksum", HexText(ResultsChecksum(model_)), false);
    });
    Line(L"</form>");
    Line(L"</body></html>");
    // Called before the test of writeFailed_, so the file is closed after a failed write too, and
    // a failing close also counts as an incomplete page.
    const bool closed = file_.Close();
    return !writeFailed_ && closed;
  }

 private:
  bool Selected(Area area) const { return areas_.Selected(area); }

  // After a failed write (a full disk, a lost drive) nothing more is written:
  // the page is incomplete and will not be put in place.
  void Line(const Text& line) {
    if (writeFailed_) return;
    if (!file_.Write(ToAnsi(line) + "\r\n")) writeFailed_ = true;
  }

  // Runs one line's step; a step without a value, or one that throws, writes nothing.
  template <typename Make>
  void Step(Make make) {
    try {
      if (std::optional<Text> line = make()) Line(*line);
    } catch (...) {
    }
  }

  // The name goes in unescaped, so it must be a plain word; only the value is escaped.
  static Text FieldLine(const wchar_t* name, const Text& value, bool br) {
    Text line = L"<INPUT NAME=";
    line += name;
    line += L" TYPE=HIDDEN VALUE=\"" + HtmlEscape(value) + L"\">";
    if (br) line += L"<br>";
    return line;
  }

  // A hidden field line; none when the value could not be had.
  void Field(const wchar_t* name, const std::optional<Text>& value, bool br = false) {
    // The value is worked out in the caller, outside any Step, so a function that feeds this
    // should return an empty optional instead of throwing: an exception there reaches
    // WriteResultsPage and fails the whole page.
    if (value) Line(FieldLine(name, *value, br));
  }

  // A table row whose value part is known only when the run vector exists.
  void MeanRow(const wchar_t* head, const RunVector& v, const wchar_t* unit) {
    if (auto mean = MeanText(v)) Line(head + HtmlEscape(*mean) + unit);
  }

  std::optional<Text> NowText() const { return DateText(now_()); }

  // The table rows do not look at the selected areas: a run vector with a mean gets its row either
  // way, and one without gets none.
  void HeadAndTables() {
    Line(L"<html><head><TITLE>Korvane Test Results</TITLE>");
    Line(L"<style>TD.attr { background-color: #CCCCFF; vertical-align: text-top }");
    Line(L"H1  {font: bold   160%  Arial, sans-serif; color: #0066FF }");
    Line(L"H2  {font: bold   120%  Arial, sans-serif; color: #0066FF }");
    Line(L"TD.data { background-color: #FFFFCC; vertical-align: text-top }</style></head>");
    Line(L"<BODY bgcolor=#ffffff link=#0022BB vlink=#555555 alink=#EE0000>");
    Line(L"<H1>Korvane</H1><H2>Test Results</H2>");
    Step([&]() -> std::optional<Text> {
      auto now = NowText();
      if (!now) return std::nullopt;
      return L"Your results are shown below for tests performed on " + HtmlEscape(*now) + L"<p>";
    });
    Line(
        L"To analyze and compare your results at the Korvane web site, click the Analyze "
        L"button.<p>");
    Line(L"<form name=Results method=POST action=" + AttributeValue(address_) + L">");
    Line(L"<INPUT TYPE=SUBMIT NAME=Action VALUE=Analyze><p>");
    Field(L"timestamp", NowText());  // the clock is read again, as for a separate line
    Field(L"location", path_);

    const ResultsModel& m = model_;
    Line(L"<table border=0><tr><td CLASS=attr>CPU<td CLASS=data> (" + IntegerText(m.NumberOfCpus) +
         L") " + HtmlEscape(m.IDCPU) + L"@" + IntegerText(m.ClockSpeed) + L" MHz </td>");
    Line(L"<tr><td CLASS=attr>Video Board<td CLASS=data>" + HtmlEscape(m.VideoBoard));
    Line(L"<tr><td CLASS=attr>Video Mode<td CLASS=data>" + IntegerText(m.vidw) + L"x" +
         IntegerText(m.vidh) + L"@" + IntegerText(m.vidbpp) + L"bits/pixel");
    Line(L"<tr><td CLASS=attr>RAM<td CLASS=data>" + IntegerText(m.InstalledRAM) + L" MB");
    Line(L"<tr><td CLASS=attr>OS<td CLASS=data>" + HtmlEscape(m.OSVER));
    Line(L"</table><br><table border=0><tr><th>Area Tested<th>Value");
    MeanRow(L"<tr><td CLASS=attr>CPU Integer<td CLASS=data>", m.dhrys, L" MIPS");
    MeanRow(L"<tr><td CLASS=attr>CPU Floating Point<td CLASS=data>", m.whets, L" MFLOPS");
    MeanRow(L"<tr><td CLASS=attr>Video(2D)<td CLASS=data>", m.vidMPS, L" MPixels/s");
    MeanRow(L"<tr><td CLASS=attr>Direct3D<td CLASS=data>", m.DDMPS, L" MPixels/s");
    MeanRow(L"<tr><td CLASS=attr>OpenGL<td CLASS=data>", m.GLMPS, L" MPixels/s");
    MeanRow(L"<tr><td CLASS=attr>Memory<td CLASS=data>", m.MemAccessSpeed, L" MB/s");
    MeanRow(L"<tr><td CLASS=attr>Cached Disk<td CLASS=data>", m.cachedSpeed, L" MB/s");
    MeanRow(L"<tr><td CLASS=attr>Uncached Disk<td CLASS=data>", m.uncachedSpeed, L" MB/s");
    Line(L"</table>");
  }

  void SystemFields() {
    const ResultsModel& m = model_;
    Field(L"BIOS", m.BIOS);
    Field(L"BUS", m.BUS);
    Field(L"OSVER", m.OSVER);
    Field(L"navapp", m.navapp);
    Field(L"APM", m.APM);
    Field(L"bOpenGL", USBool(m.bOpenGL));
    Field(L"bDirectDraw", USBool(m.bDirectDraw));
    Field(L"bDirect3D", USBool(m.bDirect3D));
    Field(L"BadApps", m.BadApps);
    Field(L"OtherApps", m.OtherApps);
  }

  // Value then description of each index, all lines under the two field names.
  void DetailPairs(const wchar_t* valueName, const wchar_t* textName, const DetailList& list,
                   int first, int last) {
    // The last index is included, so a list of count 3 is asked for 0 to 2, and a count of 0 gives
    // last = -1 and no fields. Value and description are tested separately: when the texts are
    // shorter than the values, a value can be posted without its description.
    for (int i = first; i <= last; ++i) {
      Field(valueName, DetailText(list.values, i));
      Field(textName, DetailText(list.texts, i));
    }
  }

  void CpuFields() {
    const ResultsModel& m = model_;
    Field(L"dhrys", MeanText(m.dhrys));
    Field(L"whets", MeanText(m.whets));
    Field(L"IDCPU", m.IDCPU);
    Field(L"ClockSpeed", IntegerText(m.ClockSpeed));
    Field(L"NumberOfCpus", IntegerText(m.NumberOfCpus));
    Field(L"CPUID", m.CPUID);
    Field(L"cpuload", IntegerText(m.cpuload));
    Field(L"lowmips", IntegerText(m.lowmips), true);
    Field(L"bHaveMMX", USBool(m.bHaveMMX));
    Field(L"bHave3DNow", USBool(m.bHave3DNow));
    Field(L"bHaveKNI", USBool(m.bHaveKNI));
    Field(L"bHavePSNUM", USBool(m.bHavePSNUM));
    Field(L"PSN", m.PSN);
    DetailPairs(L"cpuDetails", L"cpuDescriptions", m.cpu, 0, m.cpu.count - 1);
    Field(L"icpu", MeanText(m.icpu), true);
    Field(L"ifpu", MeanText(m.ifpu), true);
    Field(L"immx", MeanText(m.immx), true);
    DetailPairs(L"icpuDetails", L"icpuDescriptions", m.icpuDetail, 0, m.icpuDetail.count - 1);
  }

  // The screen mode the video areas ran in: each posts it under names of its own.
  void ModeFields(const wchar_t* bppName, const wchar_t* widthName, const wchar_t* heightName) {
    const ResultsModel& m = model_;
    Field(bppName, IntegerText(m.vidbpp));
    Field(widthName, IntegerText(m.vidw));
    Field(heightName, IntegerText(m.vidh));
  }

  void VideoFields() {
    const ResultsModel& m = model_;
    Field(L"vidMPS", MeanText(m.vidMPS));
    ModeFields(L"vidbpp", L"vidw", L"vidh");
    Field(L"VideoBoard", m.VideoBoard);
    Field(L"AccOpt", m.AccOpt);
    // The range is fixed at nine entries rather than taken from vid.count; indexes the lists do
    // not reach are left out by DetailText and Field.
    DetailPairs(L"vidDetails", L"vidDescription", m.vid, 0, 8);
  }

  void OpenGLFields() {
    const ResultsModel& m = model_;
    Field(L"GLMPS", MeanText(m.GLMPS));
    ModeFields(L"GLbpp", L"GLw", L"GLh");
    Field(L"GLDetails", DetailText(m.gl.values, 0));
  }

  void Direct3DFields() {
    const ResultsModel& m = model_;
    Field(L"DDMPS", MeanText(m.DDMPS));
    ModeFields(L"DDbpp", L"DDw", L"DDh");
    Field(L"DDDetails", DetailText(m.dd.values, 0));
    Field(L"ADDNullScore", MeanText(m.ADDNullScore));
    Field(L"ADDPrimaryScore", MeanText(m.ADDPrimaryScore));
    Field(L"ADDSecondaryScore", MeanText(m.ADDSecondaryScore));
    Field(L"bHasSecondary", USBool(m.bHasSecondary));
    DetailPairs(L"DD1Details", L"DD1Description", m.dd1, 0, 2);
  }

  void MemoryFields() {
    const ResultsModel& m = model_;
    Field(L"MemAccessSpeed", MeanText(m.MemAccessSpeed));
    Field(L"MemReadSpeed", MeanText(m.MemReadSpeed));
    Field(L"MemWriteSpeed", MeanText(m.MemWriteSpeed));
    Field(L"MemCopySpeed", MeanText(m.MemCopySpeed));
    Field(L"InstalledRAM", IntegerText(m.InstalledRAM));
    Field(L"FreeRAM", IntegerText(m.FreeRAM));
    Field(L"MemoryUsed", IntegerText(m.MemoryUsed));
    Field(L"PageFileDriver", m.PageFileDriver);
    Field(L"TotalPageFile", IntegerText(m.TotalPageFile));
    Field(L"FreePageFile", IntegerText(m.FreePageFile));
    DetailPairs(L"MemDetails", L"MemDescription", m.mem, 0, 17);
  }

  void DiskFields() {
    const ResultsModel& m = model_;
    IDiskTest* disk = m.diskTest.Get();
    Field(L"CurrentDrive", DiskFactText(disk, &IDiskTest::get_CurrentDrive));
    Field(L"DriveType", DiskFactText(disk, &IDiskTest::get_DriveType));
    Field(L"CompatFlags", DiskFactText(disk, &IDiskTest::get_CompatFlags));
    Field(L"CacheMin", DiskFactText(disk, &IDiskTest::get_CacheMin));
    Field(L"CacheMax", DiskFactText(disk, &IDiskTest::get_CacheMax));
    Field(L"CacheNow", DiskFactText(disk, &IDiskTest::get_CacheNow));
    Field(L"TotalSpace", DiskFactText(disk, &IDiskTest::get_TotalSpace));
    Field(L"FreeSpace", DiskFactText(disk, &IDiskTest::get_FreeSpace));
    Field(L"ClusterSize", DiskFactText(disk, &IDiskTest::get_ClusterSize));
    Field(L"RecycleBinMaxPct", DiskFactText(disk, &IDiskTest::get_RecycleBinMaxPct));
    Field(L"RecycleBinCurrentSize", DiskFactText(disk, &IDiskTest::get_RecycleBinCurrentSize));
    Field(L"LastScanDate", DiskFactText(disk, &IDiskTest::get_LastScanDate));
    Field(L"LastOptDate", DiskFactText(disk, &IDiskTest::get_LastOptDate));
    Field(L"cachedSpeed", MeanText(m.cachedSpeed));
    Field(L"cachedTime", DoubleText(m.cachedTime));
    Field(L"cachedBytes", IntegerText(m.cachedBytes));
    Field(L"uncachedSpeed", MeanText(m.uncachedSpeed));
    Field(L"uncachedTime", DoubleText(m.uncachedTime));
    Field(L"uncachedBytes", IntegerText(m.uncachedBytes));
    Field(L"NBlocksCached", IntegerText(m.NBlocksCached));
    Field(L"NBlocksUncached", IntegerText(m.NBlocksUncached));
    // Eighteen indexes are tried and nDiskDetails is not consulted. The fields of one index are
    // written together, so cached value, uncached value and description follow each other in the
    // form.
    for (int i = 0; i <= 17; ++i) {
      Field(L"cachedDetails", DetailText(m.cachedDetails, i));
      Field(L"uncachedDetails", DetailText(m.uncachedDetails, i));
      Field(L"DiskDescriptions", DetailText(m.DiskDescriptions, i));
    }
  }

  IResultsFile& file_;
  const std::wstring& path_;
  const ResultsModel& model_;
  const IAreaSelection& areas_;
  const std::wstring& address_;
  const Clock& now_;
  bool writeFailed_ = false;
};

}  // namespace

DATE LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  now.wMilliseconds = 0;
  DATE date = 0;
  // A DATE of 0 is itself a valid day, 30 December 1899, so a caller cannot tell a failed
  // conversion from that date.
  if (!SystemTimeToVariantTime(&now, &date)) return 0;
  return date;
}

std::vector<std::wstring> ResultsPagePlaces() {
  std::wstring desktop = EnvironmentValue(L"USERPROFILE");
  if (desktop.empty()) desktop = EnvironmentValue(L"windir");
  // For a profile of C:\Users\a the first place is C:\Users\a\desktop\Korvane Results.html. With
  // both variables unset it starts with a backslash, which Windows takes from the root of the
  // current drive. The order matters: SaveResultsPage stops at the first place that works.
  return {desktop + kDesktopPage, kFallbackPath};
}

// The temporary name is in the same folder as the final one, so opening it also tests that a file
// can be created there before the old page is touched.
std::wstring TemporaryPagePath(const std::wstring& place) { return place + L".tmp"; }

SavedPage SaveResultsPage(IResultsFile& file, const ResultsModel& model,
                          const IAreaSelection& areas, const std::wstring& analysisAddress,
                          const Clock& now) {
  SavedPage saved;
  for (const std::wstring& place : ResultsPagePlaces()) {
    // Added before the attempt, so on success the last entry is the place that worked. If the
    // first place fails and the second is saved, tried has two entries and errors one.
    saved.tried.push_back(place);
    // The previous page is replaced only by a whole new one: a full disk or a
    // failed write leaves it as it was.
    const std::wstring temporary = TemporaryPagePath(place);
    if (!file.Open(temporary)) {
      saved.errors.push_back(file.LastError());
      continue;
    }
    // The order of the two calls matters: Replace runs only when the page was written whole and
    // closed.
    if (WriteResultsPage(file, place, model, areas, analysisAddress, now) &&
        file.Replace(temporary, place)) {
      saved.saved = true;
      saved.path = place;
      return saved;
    }
    // Read before Remove, so that the error recorded is not one from the clean-up.
    saved.errors.push_back(file.LastError());
    file.Remove(temporary);
  }
  return saved;
}

std::wstring SavedFileMessage(const std::wstring& path) {
  return L"Your results have been saved in the file " + path +
         L".\r\n\r\nLoad this file with your browser to continue your system analysis and "
         L"compare your results to Korvane's extensive database of similar systems.\r\n";
}

std::wstring NotSavedMessage(const std::vector<std::wstring>& tried) {
  std::wstring places;
  for (size_t i = 0; i < tried.size(); ++i) {
    // The last name is joined with nor and the earlier ones with commas: two places give A nor B,
    // three give A, B nor C.
    if (i > 0) places += i + 1 == tried.size() ? L" nor " : L", ";
    places += tried[i];
  }
  return L"Your results could not be saved: neither " + places +
         L" could be written.\r\n\r\nThe report below holds this Go's results. To save them "
         L"as a results page, free some disk space or allow writing to one of these places, "
         L"then press Go again.\r\n";
}

std::wstring SavedFileMessage(const SavedPage& saved) {
  return saved.saved ? SavedFileMessage(saved.path) : NotSavedMessage(saved.tried);
}

// The file must already be open, and Close is called on it whether or not the page succeeded, so
// the caller can go on to replace or remove it. The path is written into the page as its location
// and is not opened here.
bool WriteResultsPage(IResultsFile& file, const std::wstring& path, const ResultsModel& model,
                      const IAreaSelection& areas, const std::wstring& analysisAddress,
                      const Clock& now) {
  // Only running out of memory can throw here; the page is then incomplete.
  try {
    return PageWriter(file, path, model, areas, analysisAddress, now).Write();
  } catch (...) {
    file.Close();
    return false;
  }
}

}  // namespace korvane
