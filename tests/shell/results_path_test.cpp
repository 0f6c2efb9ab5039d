// Where the results page goes, on real folders of the prefix's drive C: with
// USERPROFILE and windir set inside this process; and the Win32 file itself.
#include <gtest/gtest.h>

#include "fakes/temp_folders.h"
#include "results_file.h"
#include "results_page.h"

namespace korvane {
namespace {

using report_fakes::EnvironmentOverride;
using report_fakes::FileExists;
using report_fakes::ReadFileBytes;
using report_fakes::ScratchFolder;

constexpr wchar_t kFallback[] = L"c:\\Korvane Results.html";

// Removes c:\Korvane Results.html before and after a test that may make it.
struct FallbackFileGuard {
  FallbackFileGuard() { DeleteFileW(kFallback); }
  ~FallbackFileGuard() { DeleteFileW(kFallback); }
};

// Opens the results file as the program does, writes a marker and closes it.
std::wstring OpenAndMark(const char* marker) {
  Win32ResultsFile file;
  std::wstring path = OpenResultsFile(file);
  file.Write(marker);
  file.Close();
  return path;
}

TEST(ResultsPathTest, ChoosesTheDesktopOfTheProfileOrOfWindirElseDriveC) {
  ScratchFolder root(L"korvane-results-path");
  const std::wstring profile = root.MakeFolder(L"profile");
  root.MakeFolder(L"profile\\desktop");
  const std::wstring windir = root.MakeFolder(L"windows");
  root.MakeFolder(L"windows\\desktop");
  const std::wstring bare = root.MakeFolder(L"no-desktop");
  const std::wstring desktopPage = L"\\desktop\\Korvane Results.html";

  struct Case {
    const char* name;
    std::optional<std::wstring> userProfile, windir;
    std::wstring expected;
  };
  const Case cases[] = {
      {"USERPROFILE set", profile, windir, profile + desktopPage},
      {"USERPROFILE unset, windir set", std::nullopt, windir, windir + desktopPage},
      {"USERPROFILE empty counts as unset", std::wstring(), windir, windir + desktopPage},
      {"profile without a desktop folder", bare, windir, kFallback},
      {"both unset, no \\desktop on the current drive", std::nullopt, std::nullopt, kFallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FallbackFileGuard fallback;
    EnvironmentOverride userProfile(L"USERPROFILE", c.userProfile);
    EnvironmentOverride windirValue(L"windir", c.windir);
    if (!c.userProfile && !c.windir &&
        GetFileAttributesW(L"\\desktop") != INVALID_FILE_ATTRIBUTES) {
      GTEST_SKIP() << "the current drive has a \\desktop folder";
    }
    const std::wstring path = OpenAndMark(c.name);
    EXPECT_EQ(path, c.expected);
    EXPECT_EQ(ReadFileBytes(c.expected).value_or("(no file)"), c.name);
    DeleteFileW(c.expected.c_str());
  }
}

TEST(ResultsPathTest, AnExistingPageIsReplacedNotAppended) {
  ScratchFolder root(L"korvane-results-replace");
  const std::wstring profile = root.MakeFolder(L"profile\\desktop");
  EnvironmentOverride userProfile(L"USERPROFILE", root.path() + L"\\profile");
  EXPECT_EQ(OpenAndMark("a long first page"), profile + L"\\Korvane Results.html");
  OpenAndMark("second");
  EXPECT_EQ(ReadFileBytes(profile + L"\\Korvane Results.html").value_or(""), "second");
}

TEST(ResultsFileTest, WritesFailWhenNothingIsOpen) {
  ScratchFolder root(L"korvane-results-file");
  Win32ResultsFile file;
  EXPECT_FALSE(file.Write("x"));
  EXPECT_FALSE(file.Open(root.path() + L"\\missing\\page.html"));
  EXPECT_FALSE(file.Write("x"));
  ASSERT_TRUE(file.Open(root.path() + L"\\page.html"));
  EXPECT_TRUE(file.Write("a\r\n"));
  EXPECT_TRUE(file.Write(""));
  file.Close();
  EXPECT_FALSE(file.Write("x"));
  EXPECT_EQ(ReadFileBytes(root.path() + L"\\page.html").value_or(""), "a\r\n");
}

}  // namespace
}  // namespace korvane
