// Where the results page goes, on real folders of the prefix's drive C: with
// USERPROFILE and windir set inside this process; and the Win32 file itself.
// What happens when its operations fail is in results_save_test.cpp.
#include <gtest/gtest.h>

#include "fakes/report_fakes.h"
#include "fakes/temp_folders.h"
#include "platform/results_file.h"
#include "report/results_page.h"

namespace korvane {
namespace {

using report_fakes::EnvironmentOverride;
using report_fakes::FakeReportView;
using report_fakes::FileExists;
using report_fakes::FilledModel;
using report_fakes::ReadFileBytes;
using report_fakes::ScratchFolder;

// Where the page goes when no desktop folder is found.
constexpr wchar_t kFallback[] = L"c:\\Korvane Results.html";

// Removes c:\Korvane Results.html before and after a test that may make it.
struct FallbackFileGuard {
  // The result is ignored, as the file is usually not there.
  FallbackFileGuard() { DeleteFileW(kFallback); }
  ~FallbackFileGuard() { DeleteFileW(kFallback); }
};

// Saves a page as the program does and answers where it went, empty when nowhere.
std::wstring SaveAPage() {
  // Uses the real file class, so the path is chosen from the environment at the time of the call;
  // overrides must be in place before it.
  ResultsModel model = FilledModel();
  FakeReportView view;
  Win32ResultsFile file;
  SavedPage saved = SaveResultsPage(file, model, view, L"http://h/Offline.asp");
  return saved.saved ? saved.path : std::wstring();
}

// The order tried is USERPROFILE, then windir, then drive C:. A profile that is set but has no
// desktop folder goes straight to drive C:, even though windir would offer one.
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
    // nullopt stands for a variable that is not set, an empty string for one that is set to
    // nothing; the cases need both.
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
    // Declared inside the loop, so the fallback file is removed around each case and one case
    // cannot pass on another's page.
    FallbackFileGuard fallback;
    EnvironmentOverride userProfile(L"USERPROFILE", c.userProfile);
    EnvironmentOverride windirValue(L"windir", c.windir);
    // With neither variable set the folder tried is \desktop on the current drive. The skip ends
    // the whole test, but this is the last case, so the others have already run.
    if (!c.userProfile && !c.windir &&
        GetFileAttributesW(L"\\desktop") != INVALID_FILE_ATTRIBUTES) {
      GTEST_SKIP() << "the current drive has a \\desktop folder";
    }
    const std::wstring path = SaveAPage();
    EXPECT_EQ(path, c.expected);
    EXPECT_EQ(ReadFileBytes(c.expected).value_or("(no file)").rfind("<html>", 0), 0u);
    // Two cases share the windir page; removing it makes the second one write its own.
    DeleteFileW(c.expected.c_str());
  }
}

TEST(ResultsPathTest, AnExistingPageIsReplacedNotAppended) {
  ScratchFolder root(L"korvane-results-replace");
  const std::wstring profile = root.MakeFolder(L"profile\\desktop");
  EnvironmentOverride userProfile(L"USERPROFILE", root.path() + L"\\profile");
  const std::wstring page = profile + L"\\Korvane Results.html";
  // Much longer than a page, so old bytes would remain at the end if the file were overwritten
  // without being cut.
  const std::string longer(100000, 'x');
  HANDLE f = CreateFileW(page.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(f, longer.data(), static_cast<DWORD>(longer.size()), &written, nullptr);
  // The file was opened without sharing, so it has to be closed before the page can be saved over
  // it.
  CloseHandle(f);
  EXPECT_EQ(SaveAPage(), page);
  const std::string bytes = ReadFileBytes(page).value_or("");
  EXPECT_EQ(bytes.rfind("<html>", 0), 0u);
  // Searches for 100 x's in a row, which only the old content has.
  EXPECT_EQ(bytes.find('x' + std::string(99, 'x')), std::string::npos);
}

TEST(ResultsFileTest, WritesFailWhenNothingIsOpen) {
  ScratchFolder root(L"korvane-results-file");
  Win32ResultsFile file;
  EXPECT_FALSE(file.Write("x"));
  // The folder does not exist, so opening fails and the object stays without a file, as the next
  // write shows.
  EXPECT_FALSE(file.Open(root.path() + L"\\missing\\page.html"));
  EXPECT_FALSE(file.Write("x"));
  ASSERT_TRUE(file.Open(root.path() + L"\\page.html"));
  EXPECT_TRUE(file.Write("a\r\n"));
  // Writing nothing to an open file counts as success and adds no bytes.
  EXPECT_TRUE(file.Write(""));
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.Write("x"));
  EXPECT_EQ(ReadFileBytes(root.path() + L"\\page.html").value_or(""), "a\r\n");
  // Replacing puts the new file in place of an existing one.
  ASSERT_TRUE(file.Open(root.path() + L"\\new.html"));
  EXPECT_TRUE(file.Write("b\r\n"));
  EXPECT_TRUE(file.Close());
  // The first path is the new file and the second the one it replaces. The file is closed before
  // it is moved.
  EXPECT_TRUE(file.Replace(root.path() + L"\\new.html", root.path() + L"\\page.html"));
  EXPECT_EQ(ReadFileBytes(root.path() + L"\\page.html").value_or(""), "b\r\n");
  EXPECT_FALSE(FileExists(root.path() + L"\\new.html"));
  // The source was moved away by the first call, so a second one has nothing to move and must
  // report failure.
  EXPECT_FALSE(file.Replace(root.path() + L"\\new.html", root.path() + L"\\page.html"));
}

}  // namespace
}  // namespace korvane
