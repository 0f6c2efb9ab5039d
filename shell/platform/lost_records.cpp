// Lost history records in HKEY_CURRENT_USER\Software\Korvane\History, as a multi-string.
#include "lost_records.h"

#include <windows.h>

#include "unique_handle.h"

namespace korvane {
namespace {

// Keeps a short list of tab-separated lines in one REG_MULTI_SZ value. RememberLostRecord reads
// the list through ReadLines, appends a line, drops the oldest beyond kLostRecordsKept and writes
// the whole value back; LostRecords reads the same lines and splits them into time and reason. A
// missing value, or one of another type, reads as an empty list.
std::vector<std::wstring> ReadLines(HKEY key) {
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, kLostRecordsValue, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      type != REG_MULTI_SZ) {
    return {};
  }
  // Two zero characters beyond the stored bytes, so the loop below finds its end even when the
  // stored text lacks its terminators.
  std::wstring data(bytes / sizeof(wchar_t) + 2, L'\0');
  DWORD size = bytes;
  if (RegQueryValueExW(key, kLostRecordsValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &size) != ERROR_SUCCESS) {
    return {};
  }
  std::vector<std::wstring> lines;
  for (size_t at = 0; at < data.size() && data[at] != L'\0';) {
    const size_t end = data.find(L'\0', at);
    lines.push_back(data.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace

bool RememberLostRecord(const LostRecord& lost) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kLostRecordsKey, 0, nullptr, 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &opened,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const UniqueRegistryKey key(opened);
  std::vector<std::wstring> lines = ReadLines(key.get());
  std::wstring reason = lost.reason;
  for (wchar_t& c : reason) {
    if (c == L'\t' || c == L'\r' || c == L'\n') c = L' ';
  }
  lines.push_back(lost.time + L"\t" + reason);
  // With 20 kept, a 21st line erases one from the front, the oldest.
  if (lines.size() > kLostRecordsKept) lines.erase(lines.begin(), lines.end() - kLostRecordsKept);
  std::wstring data;
  for (const std::wstring& line : lines) data += line + L'\0';
  // A second zero after the last line ends the list: "a" and "b" are stored as a, 0, b, 0, 0.
  data += L'\0';
  return RegSetValueExW(key.get(), kLostRecordsValue, 0, REG_MULTI_SZ,
                        reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::vector<LostRecord> LostRecords() {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kLostRecordsKey, 0, KEY_QUERY_VALUE, &opened) !=
      ERROR_SUCCESS) {
    return {};
  }
  const UniqueRegistryKey key(opened);
  std::vector<LostRecord> lost;
  for (const std::wstring& line : ReadLines(key.get())) {
    const size_t tab = line.find(L'\t');
    // A line without a tab counts as a time with no reason.
    lost.push_back(tab == std::wstring::npos
                       ? LostRecord{line, L""}
                       : LostRecord{line.substr(0, tab), line.substr(tab + 1)});
  }
  return lost;
}

}  // namespace korvane
