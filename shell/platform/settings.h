// The program's few settings: results server host, product web site and help
// file. Read from HKEY_CURRENT_USER\Software\Korvane; a value that is absent
// takes its compiled-in default, and nothing is ever written back.
#pragma once

#include <windows.h>

#include <string>

namespace korvane {

struct Settings {
  std::wstring resultsServer;  // host name of the results-analysis server
  std::wstring webSite;        // product web site address, shown in the intro text
  std::wstring helpFile;       // full path of the help file
};

// Registry key (under HKEY_CURRENT_USER) and value names of the settings.
constexpr wchar_t kSettingsKey[] = L"Software\\Korvane";
constexpr wchar_t kResultsServerValue[] = L"ResultsServer";
constexpr wchar_t kWebSiteValue[] = L"WebSite";
constexpr wchar_t kHelpFileValue[] = L"HelpFile";

constexpr wchar_t kDefaultResultsServer[] = L"results.korvane.example";
constexpr wchar_t kDefaultWebSite[] = L"http://www.korvane.example";
constexpr wchar_t kHelpFileName[] = L"Kv98.chm";

// The defaults: the help file is the one next to the running program.
Settings DefaultSettings();

// Reads the settings from an open registry key; each value that is missing,
// empty or not a string keeps its default. A null key gives the defaults.
Settings ReadSettings(HKEY key);

// Reads HKEY_CURRENT_USER\Software\Korvane without creating it.
Settings LoadSettings();

// "http://" + host + "/Offline.asp": where the results page posts its form.
std::wstring AnalysisPageAddress(const Settings& settings);

}  // namespace korvane
