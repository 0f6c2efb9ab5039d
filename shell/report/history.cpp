// History records: their line form, reading with damaged records skipped,
// and appending whole records.
#include "history.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/areas.h"
#include "platform/utf8_text.h"
#include "platform/whole_file.h"
#include "unique_handle.h"

namespace korvane {
namespace {

// Turns runs into text lines and back, and keeps them in a file that grows at its end.
// MakeHistoryRecord builds a record, EncodeHistoryLine writes it as one line with the length and
// CRC of its fields, and AppendHistory adds that line to the file. ReadHistory goes the other way
// through DecodeHistory and DecodeFields, counting lines that fail a check as damaged.
// ExpectedFromHistory then draws area times from the records. Writer and reader must agree on the
// field names.
constexpr char kMagic[] = "KVH1 ";

// Bitwise CRC-32 in its reflected form. 0u - (crc & 1u) is all ones when the low bit is set and 0
// otherwise, so the polynomial is applied without a branch. A change to the result would make
// lines already in the file read as damaged.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Keys and values hold no tab, CR, LF or "=" of their own: names, numbers
// and time stamps only.
std::string Clean(const std::string& s) {
  std::string out;
  for (char c : s) out += (c == '\t' || c == '\r' || c == '\n' || c == '=') ? ' ' : c;
  return out;
}

// Keeps empty parts and returns at least one: "a,,b" gives three, "" gives one empty part.
// DecodeFields relies on that when it takes numbers[0] unchecked.
std::vector<std::string> Split(const std::string& s, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(separator, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// A field without "=" or a record without a time is refused as a whole. Numbers are not checked
// beyond that: text that is none reads as 0.
bool DecodeFields(const std::string& fields, HistoryRecord& record) {
  bool haveTime = false;
  for (const std::string& pair : Split(fields, '\t')) {
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = pair.substr(0, eq);
    const std::string value = pair.substr(eq + 1);
    if (key == "time") {
      record.time = FromCodePage(value);
      haveTime = true;
    } else if (key == "repeats") {
      record.repeats = std::atoi(value.c_str());
    } else if (key == "stopped") {
      record.stopped = value == "1";
    } else if (key.rfind("f.", 0) == 0) {
      // "12.5,0.3" leaves the gauge's two at their defaults; "12.5,0.3,1.25,1" sets otherLoad to
      // 1.25 and quiet to true.
      const std::vector<std::string> numbers = Split(value, ',');
      HistoryFigure f;
      f.key = FromCodePage(key.substr(2));
      f.mean = std::strtod(numbers[0].c_str(), nullptr);
      if (numbers.size() > 1) f.spread = std::strtod(numbers[1].c_str(), nullptr);
      // mean,spread[,otherLoad,quiet]: the gauge's two since it was added.
      if (numbers.size() > 3 && !numbers[2].empty()) {
        f.otherLoad = std::strtod(numbers[2].c_str(), nullptr);
        f.quiet = numbers[3] == "1";
      }
      record.figures.push_back(std::move(f));
    } else if (key == "quiet") {
      record.quiet = value == "1" ? 1 : value == "0" ? 0 : -1;
    } else if (key == "otherLoad") {
      record.otherLoad = std::strtod(value.c_str(), nullptr);
    } else if (key == "processors") {
      record.processors = std::atoi(value.c_str());
    } else if (key.rfind("t.", 0) == 0) {
      // An area's seconds, keyed by its box.
      if (const std::optional<Area> area = AreaOfBox(std::atoi(key.c_str() + 2))) {
        record.areaSeconds[BoxOf(*area)] = std::strtod(value.c_str(), nullptr);
      }
    }
    // Keys of a later version are passed over.
  }
  return haveTime;
}

}  // namespace

const HistoryFigure* HistoryRecord::Find(const std::wstring& key) const {
  for (const HistoryFigure& f : figures) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

// Optional fields are left out when they hold no value: quiet below 0, a load that is not finite,
// no processors, negative seconds. The decoder then keeps the record's defaults for them.
std::string EncodeHistoryLine(const HistoryRecord& record) {
  std::string fields = "time=" + Clean(ToCodePage(record.time)) +
                       "\trepeats=" + std::to_string(record.repeats) +
                       "\tstopped=" + (record.stopped ? "1" : "0");
  if (record.quiet >= 0) fields += "\tquiet=" + std::to_string(record.quiet);
  if (std::isfinite(record.otherLoad)) fields += "\totherLoad=" + NumberText(record.otherLoad);
  if (record.processors > 0) fields += "\tprocessors=" + std::to_string(record.processors);
  for (const HistoryFigure& f : record.figures) {
    fields +=
        "\tf." + Clean(ToCodePage(f.key)) + "=" + NumberText(f.mean) + "," + NumberText(f.spread);
    if (std::isfinite(f.otherLoad)) {
      fields += "," + NumberText(f.otherLoad) + "," + (f.quiet ? "1" : "0");
    }
  }
  for (const AreaRow& row : Areas()) {
    const int k = BoxOf(row.area);
    if (record.areaSeconds[k] >= 0) {
      fields += "\tt." + std::to_string(k) + "=" + NumberText(record.areaSeconds[k]);
    }
  }
  char head[32];
  // Length and CRC cover the fields alone, not this head or the CR LF. "time=T", "repeats=1" and
  // "stopped=0" with two tabs make 26 bytes, so that line opens with "KVH1 26 " and eight hex
  // digits.
  std::snprintf(head, sizeof(head), "%s%zu %08x ", kMagic, fields.size(),
                static_cast<unsigned>(Crc32(fields)));
  return head + fields + "\r\n";
}

HistoryRead DecodeHistory(const std::string& bytes) {
  HistoryRead read;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    // The last line without its CR LF was cut short while it was written.
    const bool whole = end != std::string::npos;
    const std::string line = bytes.substr(start, whole ? end - start : std::string::npos);
    start = whole ? end + 2 : bytes.size();
    if (line.empty()) continue;
    HistoryRecord record;
    bool ok = whole && line.rfind(kMagic, 0) == 0;
    if (ok) {
      // sizeof(kMagic) counts the terminator, so one less is 5, the place where the length starts.
      const size_t lengthEnd = line.find(' ', sizeof(kMagic) - 1);
      const size_t crcEnd =
          lengthEnd == std::string::npos ? std::string::npos : line.find(' ', lengthEnd + 1);
      ok = crcEnd != std::string::npos;
      if (ok) {
        const std::string fields = line.substr(crcEnd + 1);
        const unsigned long length =
            std::strtoul(line.substr(sizeof(kMagic) - 1, lengthEnd).c_str(), nullptr, 10);
        const unsigned long crc =
            std::strtoul(line.substr(lengthEnd + 1, crcEnd - lengthEnd - 1).c_str(), nullptr, 16);
        // The order matters: DecodeFields runs only once length and CRC match, so it works on the
        // fields as they were written.
        ok = length == fields.size() && crc == Crc32(fields) && DecodeFields(fields, record);
      }
    }
    if (ok) {
      read.records.push_back(std::move(record));
    } else {
      ++read.damaged;
    }
  }
  return read;
}

// Figures that FindFigure does not know are dropped. The record's otherLoad ends as the highest
// load of the gauged figures: the first one replaces a value that is not finite, later ones can
// only raise it.
HistoryRecord MakeHistoryRecord(const RunResults& results, const StepTimes& measured,
                                const std::wstring& time) {
  HistoryRecord record;
  record.time = time;
  record.repeats = results.repeats;
  record.stopped = results.stopped;
  record.processors = results.processors;
  record.quiet = results.Quiet() ? 1 : 0;
  for (const FigureRow& f : results.figures) {
    if (const Figure* figure = FindFigure(f.name)) {
      HistoryFigure h{figure->historyKey, f.mean, f.spread};
      if (f.gauged) {
        // Two decimals, as the JSON gives it.
        h.otherLoad = std::round(f.otherLoad * 100.0) / 100.0;
        h.quiet = f.quiet;
        record.otherLoad =
            std::isfinite(record.otherLoad) ? std::max(record.otherLoad, h.otherLoad) : h.otherLoad;
      }
      record.figures.push_back(std::move(h));
    }
  }
  for (const AreaResult& a : results.areas) {
    record.areaSeconds[BoxOf(a.area)] = measured.area[BoxOf(a.area)];
  }
  return record;
}

// Walks from the last record back, so an area takes the seconds of the latest record that has any.
// If the last has only box 3 and the one before it boxes 3 and 5, then 3 comes from the last, 5
// from the older one, and the rest keep DefaultStepTimes.
StepTimes ExpectedFromHistory(const HistoryRead& history) {
  StepTimes times = DefaultStepTimes();
  std::array<bool, kAreaCount + 1> found{};
  for (auto r = history.records.rbegin(); r != history.records.rend(); ++r) {
    for (const AreaRow& row : Areas()) {
      const int k = BoxOf(row.area);
      if (!found[k] && r->areaSeconds[k] >= 0) {
        times.area[k] = r->areaSeconds[k];
        found[k] = true;
      }
    }
  }
  return times;
}

std::wstring HistoryFilePath() {
  std::wstring folder;
  PWSTR known = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)) && known) {
    folder = known;
  }
  // CoTaskMemFree accepts null, so a failed lookup needs no branch of its own.
  CoTaskMemFree(known);
  if (folder.empty()) return std::wstring();
  return folder + L"\\Korvane\\History.txt";
}

HistoryRead ReadHistory(const std::wstring& path) {
  const std::optional<std::string> bytes = ReadWholeFile(path);
  return bytes ? DecodeHistory(*bytes) : HistoryRead();
}

namespace {

// Puts the file back at `size` bytes: what a failed append left is cut off.
bool CutBack(const std::wstring& path, LONGLONG size) {
  // Needs a handle of its own, opened after AppendHistory has closed the first: SetEndOfFile wants
  // GENERIC_WRITE, which the append handle lacks, and that handle shares the file for reading
  // only.
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  LARGE_INTEGER at;
  at.QuadPart = size;
  return SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) && SetEndOfFile(file.get());
}

}  // namespace

bool AppendHistory(const std::wstring& path, const HistoryRecord& record, unsigned long* error) {
  DWORD failure = ERROR_SUCCESS;
  const auto failed = [&failure, error](DWORD code) {
    if (failure == ERROR_SUCCESS) failure = code != ERROR_SUCCESS ? code : ERROR_WRITE_FAULT;
    if (error) *error = failure;
    return false;
  };
  if (error) *error = ERROR_SUCCESS;
  if (path.empty()) return failed(ERROR_PATH_NOT_FOUND);
  const size_t slash = path.find_last_of(L'\\');
  // Makes the last folder level only. The result is ignored because the folder may already exist;
  // a real failure shows in CreateFileW.
  if (slash != std::wstring::npos) CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return failed(GetLastError());
  const HANDLE f = file.get();
  std::string line = EncodeHistoryLine(record);
  // The size before the append is also the point CutBack returns to, so a CR LF put in front of
  // the record goes with it.
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(f, &size)) return failed(GetLastError());
  // A file that does not end in CR LF has an unfinished last line. Ending it first keeps the new
  // record from running into it, so DecodeHistory can still read the new one by itself.
  if (size.QuadPart >= 2) {
    LARGE_INTEGER at;
    at.QuadPart = size.QuadPart - 2;
    char tail[2] = {};
    DWORD got = 0;
    if (SetFilePointerEx(f, at, nullptr, FILE_BEGIN) && ReadFile(f, tail, 2, &got, nullptr) &&
        got == 2 && !(tail[0] == '\r' && tail[1] == '\n')) {
      line = "\r\n" + line;
    }
  } else if (size.QuadPart == 1) {
    line = "\r\n" + line;
  }
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end;
  // the pointer is put there too, for platforms that take it literally.
  LARGE_INTEGER zero{};
  SetFilePointerEx(f, zero, nullptr, FILE_END);
  DWORD written = 0;
  bool ok = true;
  if (!WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) {
    ok = failed(GetLastError());
  } else if (written != line.size()) {
    ok = failed(ERROR_DISK_FULL);  // a short write without an error: no room for the rest
  }
  // Closed here rather than by the owner: a failed close means the record
  // may not have reached the file.
  ok = (CloseHandle(file.release()) || failed(GetLastError())) && ok;
  // A record is there whole or not at all: whatever part of it reached the
  // file (a full disk takes the first bytes and refuses the rest) is cut off.
  if (!ok) CutBack(path, size.QuadPart);
  return ok;
}

}  // namespace korvane
