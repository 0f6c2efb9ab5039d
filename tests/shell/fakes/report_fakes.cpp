// Report test fakes and the filled model the golden files describe.
#include "fakes/report_fakes.h"

#include "fakes/temp_folders.h"

namespace korvane::report_fakes {

// Supplies report tests with a form view, a disk object and a results file that live in memory,
// plus a fully filled model and helpers to compare output with golden files. FilledModel attaches
// a FakeDiskTest, whose getters answer from its fields or fail by name. MemoryResultsFile collects
// what is written, ReadGolden loads the expected bytes, and CrLfLines splits text for comparison
// line by line. The model's values and the golden files describe the same report, so they must
// change together.
FakeReportView::FakeReportView(bool allChecked) {
  boxes_.fill(allChecked ? CheckState::Checked : CheckState::Unchecked);
}

// Starts from all boxes unchecked, so an empty list gives a view with nothing selected.
FakeReportView FakeReportView::Only(std::initializer_list<int> boxes) {
  FakeReportView view(false);
  for (int box : boxes) view.SetCheck(box, CheckState::Checked);
  return view;
}

Microsoft::WRL::ComPtr<FakeDiskTest> FakeDiskTest::Make() {
  Microsoft::WRL::ComPtr<FakeDiskTest> disk;
  // Attach adds no reference: the pointer takes over the one the object starts with.
  disk.Attach(new FakeDiskTest());
  return disk;
}

template <typename T>
HRESULT FakeDiskTest::Answer(const wchar_t* name, const T& source, T* out) {
  // Names in failing carry no get_ prefix, such as "CacheMin". A failing getter leaves the
  // out-parameter untouched.
  if (failing.count(name)) return E_FAIL;
  *out = source;
  return S_OK;
}

// The caller owns the new string and frees it with SysFreeString. Empty text still gives a
// non-null BSTR, so null can only mean that the allocation failed.
HRESULT FakeDiskTest::AnswerText(const wchar_t* name, const std::wstring& source, BSTR* out) {
  if (failing.count(name)) return E_FAIL;
  *out = SysAllocStringLen(source.data(), static_cast<UINT>(source.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT FakeDiskTest::get_DriveType(BSTR* v) { return AnswerText(L"DriveType", driveType, v); }
HRESULT FakeDiskTest::get_CurrentDrive(BSTR* v) {
  return AnswerText(L"CurrentDrive", currentDrive, v);
}
HRESULT FakeDiskTest::get_CompatFlags(BSTR* v) {
  return AnswerText(L"CompatFlags", compatFlags, v);
}
HRESULT FakeDiskTest::get_CacheMin(float* v) { return Answer(L"CacheMin", cacheMin, v); }
HRESULT FakeDiskTest::get_CacheMax(float* v) { return Answer(L"CacheMax", cacheMax, v); }
HRESULT FakeDiskTest::get_CacheNow(float* v) { return Answer(L"CacheNow", cacheNow, v); }
HRESULT FakeDiskTest::get_RecycleBinMaxPct(short* v) {
  return Answer(L"RecycleBinMaxPct", recycleBinMaxPct, v);
}
HRESULT FakeDiskTest::get_RecycleBinCurrentSize(short* v) {
  return Answer(L"RecycleBinCurrentSize", recycleBinCurrentSize, v);
}
HRESULT FakeDiskTest::get_LastScanDate(DATE* v) { return Answer(L"LastScanDate", lastScanDate, v); }
HRESULT FakeDiskTest::get_LastOptDate(DATE* v) { return Answer(L"LastOptDate", lastOptDate, v); }
HRESULT FakeDiskTest::get_FreeSpace(short* v) { return Answer(L"FreeSpace", freeSpace, v); }
HRESULT FakeDiskTest::get_TotalSpace(short* v) { return Answer(L"TotalSpace", totalSpace, v); }
HRESULT FakeDiskTest::get_ClusterSize(short* v) { return Answer(L"ClusterSize", clusterSize, v); }

// Refused paths are recorded too, so opened shows each attempt in order. A successful open drops
// the earlier content, as creating a file anew would; a refused one keeps the bytes but makes
// later writes fail.
bool MemoryResultsFile::Open(const std::wstring& path) {
  opened.push_back(path);
  open_ = refused.count(path) == 0;
  if (open_) bytes.clear();
  return open_;
}

bool MemoryResultsFile::Write(const std::string& data) {
  // Numbers start at 0 and also count writes made while closed. Open does not reset them, so
  // failWriteNumber refers to the object's whole life.
  const int number = writes++;
  if (!open_ || number == failWriteNumber) return false;
  bytes += data;
  return true;
}

namespace {

// [0] mean, [1 .. 3] runs, [4] spread: only [0] and [4] reach the reports.
RunVector Vector(float mean, float spread) { return {mean, mean, mean, mean, spread}; }

// Fills texts and values in step, so entry i of both belongs together and count equals their
// length.
DetailList Details(std::vector<std::pair<std::wstring, float>> entries) {
  DetailList list;
  list.count = static_cast<Integer>(entries.size());
  for (auto& [text, value] : entries) {
    list.texts.push_back(text);
    list.values.push_back(value);
  }
  return list;
}

}  // namespace

ResultsModel FilledModel() {
  ResultsModel m;
  m.diskTest = FakeDiskTest::Make();
  m.bOpenGL = m.bDirectDraw = m.bDirect3D = kTrue;

  // Contains quotes, angle brackets and an ampersand, which HTML output has to escape.
  m.BIOS = L"Award \"Medallion\" BIOS <v6.00> & co";
  m.BUS = L"PCI";
  m.OSVER = L"Windows NT 6.1";
  m.navapp = L"KV Version 1.0.42";
  m.APM = L"APM 1.2";
  m.BadApps = L"";
  m.OtherApps = L"EXPLORER.EXE, NOTEPAD.EXE";

  m.dhrys = Vector(245.75f, 3.5f);
  m.whets = Vector(180.5f, 0);
  m.icpu = Vector(12.25f, 0.5f);
  m.ifpu = Vector(0, 0);
  m.immx = Vector(8.5f, 0.25f);
  m.IDCPU = L"GenuineIntel Pentium III";
  m.CPUID = L"x86 Family 6 Model 7 Stepping 3";
  m.ClockSpeed = 500;
  m.NumberOfCpus = 1;
  m.cpuload = 3;
  m.lowmips = 120;
  m.bHaveMMX = kTrue;
  m.bHave3DNow = kFalse;
  m.bHaveKNI = kTrue;
  m.bHavePSNUM = kTrue;
  m.PSN = L"0000-0673-0000-0000-0000-0000";
  m.cpu = Details({{L"L1 cache (KB)", 32}, {L"L2 cache (KB)", 512}});
  m.icpuDetail = Details({{L"Spreadsheet", 0.75f}});

  m.vidMPS = Vector(55.5f, 1.5f);
  m.vidbpp = 32;
  m.vidw = 1024;
  m.vidh = 768;
  m.VideoBoard = L"Riva TNT2 <AGP> & \"Ultra\"";
  m.AccOpt = L"Full Acceleration";
  m.vid = Details({{L"Blit rate (MPixels/s)", 120}, {L"Fill rate (MPixels/s)", 240.5f}});

  m.GLMPS = Vector(20.25f, 0.75f);
  m.gl = Details({{L"OpenGL MPixels/s", 20.25f}});

  m.DDMPS = Vector(30.5f, 2);
  m.DXVersion = 700;
  m.dd = Details({{L"Direct3D MPixels/s", 30.5f}});
  m.ADDNullScore = Vector(1000, 0);
  m.ADDPrimaryScore = Vector(412.5f, 12.5f);
  m.ADDSecondaryScore = Vector(96.5f, 4.5f);
  m.bHasSecondary = kTrue;
  // Repeats the means of the three score vectors above; change them together. The OpenGL and
  // Direct3D details repeat their means likewise.
  m.dd1 = Details({{L"Null score", 1000}, {L"Primary score", 412.5f}, {L"Secondary score", 96.5f}});

  m.MemAccessSpeed = Vector(310.5f, 5);
  m.MemReadSpeed = Vector(420.75f, 1);
  m.MemWriteSpeed = Vector(180.25f, 1);
  m.MemCopySpeed = Vector(150.5f, 1);
  m.InstalledRAM = 128;
  // 64 of 128 free agrees with the 50 percent used below.
  m.FreeRAM = 64;
  m.MemoryUsed = 50;
  m.PageFileDriver = L"C:\\pagefile.sys";
  m.TotalPageFile = 256;
  m.FreePageFile = 200;
  m.mem = Details({{L"L1 read (MB/s)", 1600}, {L"L2 read (MB/s)", 800.5f}});

  m.cachedSpeed = Vector(45.5f, 0.5f);
  m.uncachedSpeed = Vector(8.5f, 0.2f);
  m.cachedTime = 1.5;
  m.uncachedTime = 4.25;
  // Bytes and blocks agree in both modes: 128 blocks of 16384 bytes make 2097152, and 2048 make
  // 33554432.
  m.cachedBytes = 2097152;
  m.uncachedBytes = 33554432;
  m.NBlocksCached = 128;
  m.NBlocksUncached = 2048;
  // Must equal the length of the three lists that follow.
  m.nDiskDetails = 2;
  m.DiskDescriptions = {L"Read (MB/s)", L"Write (MB/s)"};
  m.cachedDetails = {50.5f, 40.5f};
  m.uncachedDetails = {9.5f, 7.5f};
  return m;
}

std::string ReadGolden(const std::wstring& name) {
  wchar_t exe[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dir(exe, n);
  dir = dir.substr(0, dir.find_last_of(L"\\/") + 1);
  // A file that cannot be read gives an empty string, the same as an empty golden file.
  return ReadFileBytes(dir + L"golden\\" + name).value_or(std::string());
}

std::string Utf8(const std::wstring& text) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return std::string();
  // The first call only measures: one é needs 2 bytes. With an explicit length no terminator is
  // counted.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// A closing CRLF adds no empty last line: "a\r\n" gives one line, while "a\r\n\r\nb" gives "a", ""
// and "b". A lone \n stays inside its line, so a wrong line ending shows up in a comparison.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace korvane::report_fakes
