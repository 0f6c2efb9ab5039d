// Settings from the user's registry key, with compiled-in defaults.
#include "settings.h"

#include <vector>

#include "unique_handle.h"

namespace korvane {
namespace {

// Builds a Settings from defaults and lays registry values over them. LoadSettings opens the
// user's key and hands it to ReadSettings, which starts from DefaultSettings and lets ReadString
// overwrite the fields. ReadString touches its output only on success, which is what keeps a
// default in place when a value is absent or unusable. ProgramFolder finds the running program's
// folder, ending in its slash, for the default help file.
std::wstring ProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::wstring();
    // A path that does not fit is cut and n equals the buffer size, so a smaller n proves it
    // whole; otherwise the buffer doubles, from 260 to 520 characters and on.
    if (n < buffer.size()) {
      std::wstring path(buffer.data(), n);
      size_t slash = path.find_last_of(L"\\/");
      return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}

// A REG_SZ or REG_EXPAND_SZ value (the latter expanded); false when the value
// is missing, empty or of another type.
bool ReadString(HKEY key, const wchar_t* name, std::wstring& out) {
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
  DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The stored text need not carry its terminator; the buffer holds a spare one.
  std::wstring text(data.data());
  if (type == REG_EXPAND_SZ) {
    // Asked without a buffer, the call gives the expanded length in characters, terminator
    // included.
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (needed == 0) return false;
    std::vector<wchar_t> expanded(needed);
    if (ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed) == 0) return false;
    text = expanded.data();
  }
  if (text.empty()) return false;
  out = text;
  return true;
}

}  // namespace

Settings DefaultSettings() {
  Settings s;
  s.resultsServer = kDefaultResultsServer;
  s.webSite = kDefaultWebSite;
  s.helpFile = ProgramFolder() + kHelpFileName;
  return s;
}

Settings ReadSettings(HKEY key) {
  Settings s = DefaultSettings();
  if (key == nullptr) return s;
  // A false result needs no handling: the field still holds its default.
  ReadString(key, kResultsServerValue, s.resultsServer);
  ReadString(key, kWebSiteValue, s.webSite);
  ReadString(key, kHelpFileValue, s.helpFile);
  return s;
}

Settings LoadSettings() {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &opened) !=
      ERROR_SUCCESS) {
    return DefaultSettings();
  }
  const UniqueRegistryKey key(opened);
  return ReadSettings(key.get());
}

std::wstring AnalysisPageAddress(const Settings& settings) {
  return L"http://" + settings.resultsServer + L"/Offline.asp";
}

}  // namespace korvane
