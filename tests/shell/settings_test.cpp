// Settings from the registry of the test prefix: defaults, each value read
// from a key of its own, and nothing written when nothing was set.
#include "platform/settings.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

std::wstring ProgramFolder() {
  wchar_t exe[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe, n);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// A scratch key under HKCU, deleted with its values at the end.
class ScratchKey {
 public:
  ScratchKey() : name_(L"Software\\KorvaneTest-" + std::to_wstring(GetCurrentProcessId())) {
    RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key_, nullptr),
              ERROR_SUCCESS);
  }
  ~ScratchKey() {
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
  }
  HKEY get() const { return key_; }
  void SetText(const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ) {
    ASSERT_EQ(RegSetValueExW(key_, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  void SetNumber(const wchar_t* name, DWORD value) {
    ASSERT_EQ(RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value),
              ERROR_SUCCESS);
  }

 private:
  std::wstring name_;
  HKEY key_ = nullptr;
};

TEST(SettingsTest, DefaultsPointAtTheExampleHostsAndTheHelpFileBesideTheProgram) {
  Settings s = ReadSettings(nullptr);
  EXPECT_EQ(s.resultsServer, L"results.korvane.example");
  EXPECT_EQ(s.webSite, L"http://www.korvane.example");
  EXPECT_EQ(s.helpFile, ProgramFolder() + L"Kv98.chm");
  EXPECT_EQ(AnalysisPageAddress(s), L"http://results.korvane.example/Offline.asp");
}

TEST(SettingsTest, StringValuesOverrideTheirDefaultOnly) {
  ScratchKey key;
  key.SetText(L"ResultsServer", L"upload.example.net");
  key.SetText(L"HelpFile", L"%windir%\\help\\Kv98.chm", REG_EXPAND_SZ);
  key.SetNumber(L"WebSite", 1);  // not a string: the default stays
  Settings s = ReadSettings(key.get());
  EXPECT_EQ(s.resultsServer, L"upload.example.net");
  EXPECT_EQ(AnalysisPageAddress(s), L"http://upload.example.net/Offline.asp");
  EXPECT_EQ(s.webSite, L"http://www.korvane.example");
  wchar_t windir[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableW(L"windir", windir, MAX_PATH), 0u);
  EXPECT_EQ(s.helpFile, std::wstring(windir) + L"\\help\\Kv98.chm");

  key.SetText(L"ResultsServer", L"");  // empty: the default stays
  key.SetText(L"WebSite", L"http://korvane.example.org");
  s = ReadSettings(key.get());
  EXPECT_EQ(s.resultsServer, L"results.korvane.example");
  EXPECT_EQ(s.webSite, L"http://korvane.example.org");
}

// Values directly under the settings key; -1 when there is no key.
long SettingsValueCount() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD values = 0;
  const LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          &values, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  EXPECT_EQ(status, ERROR_SUCCESS);
  return static_cast<long>(values);
}

TEST(SettingsTest, LoadingWithoutSettingsGivesDefaultsAndWritesNothing) {
  // The key may exist in a shared prefix (the engine keeps its own settings in
  // a subkey), but holds no settings of the program's.
  const long before = SettingsValueCount();
  ASSERT_LE(before, 0);
  Settings s = LoadSettings();
  EXPECT_EQ(s.resultsServer, L"results.korvane.example");
  EXPECT_EQ(s.helpFile, ProgramFolder() + L"Kv98.chm");
  EXPECT_EQ(SettingsValueCount(), before);
}

}  // namespace
}  // namespace korvane
