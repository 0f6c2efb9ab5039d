// Saving the results page on real folders of the prefix, with the file
// operations made to fail one place at a time: the message, the bytes on disk
// and the previous pages.
#include <gtest/gtest.h>

#include <memory>

#include "fakes/report_fakes.h"
#include "fakes/temp_folders.h"
#include "platform/results_file.h"
#include "report/results_page.h"
#include "report/results_report_steps.h"

namespace korvane {
namespace {

using namespace report_fakes;

constexpr wchar_t kFallback[] = L"c:\\Korvane Results.html";

enum class At { kNowhere, kDesktop, kFallback, kBoth };

// The real file, whose open, writes or replacing fail at the places a fault
// names (the page or the temporary file beside it). A failing write first
// writes what fits in its budget, as a disk that fills up does.
class FaultyResultsFile final : public IResultsFile {
 public:
  // The cases rely on the order open, write, replace, budget: {At::kDesktop} sets open alone and
  // leaves the others at kNowhere and 0.
  struct Faults {
    At open = At::kNowhere, write = At::kNowhere, replace = At::kNowhere;
    size_t writeBudget = 0;  // bytes written before the failing write
  };
  FaultyResultsFile(Faults faults, std::wstring desktop)
      : faults_(faults), desktop_(std::move(desktop)) {}

  // A failing open returns before the real file is touched. Otherwise the path settles here
  // whether later writes fail, since Write gets no path, and the count restarts so that the
  // desktop page and the fallback page each have the whole budget.
  bool Open(const std::wstring& path) override {
    if (Fails(faults_.open, path)) return false;
    writing_ = Fails(faults_.write, path);
    written_ = 0;
    return real_.Open(path);
  }
  bool Write(const std::string& bytes) override {
    // While writes are set to fail, written_ stays at or below the budget, so the subtraction
    // can't wrap. With a budget of 700 and 500 bytes written, a piece of 300 bytes puts 200 on
    // disk and fails; after that, a further piece that isn't empty fails with 0 bytes added.
    if (writing_ && written_ + bytes.size() > faults_.writeBudget) {
      real_.Write(bytes.substr(0, faults_.writeBudget - written_));
      written_ = faults_.writeBudget;
      return false;
    }
    written_ += bytes.size();
    return real_.Write(bytes);
  }
  bool Close() override { return real_.Close(); }
  bool Replace(const std::wstring& from, const std::wstring& to) override {
    // Judged by the target, not the temporary source, and without calling the real file, so a
    // refused replacing leaves both files as they were.
    if (Fails(faults_.replace, to)) return false;
    return real_.Replace(from, to);
  }
  void Remove(const std::wstring& path) override { real_.Remove(path); }

 private:
  bool Fails(At at, const std::wstring& path) const {
    // Tests for a leading match, not equality, so that a temporary file whose path begins with the
    // page's path fails along with it.
    const bool desktop = path.rfind(desktop_, 0) == 0;
    const bool fallback = path.rfind(kFallback, 0) == 0;
    return (desktop && (at == At::kDesktop || at == At::kBoth)) ||
           (fallback && (at == At::kFallback || at == At::kBoth));
  }

  Faults faults_;
  std::wstring desktop_;
  Win32ResultsFile real_;
  bool writing_ = false;
  size_t written_ = 0;
};

// CREATE_ALWAYS empties a file that is already there, so nothing of an earlier, longer page
// remains. A failed ASSERT_NE leaves just this function; the calling test goes on.
void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(f);
}

TEST(ResultsSaveTest, APageIsPutInPlaceOnlyWhenWrittenWholeElseThePreviousOneStays) {
  ScratchFolder root(L"korvane-results-save");
  root.MakeFolder(L"profile\\desktop");
  EnvironmentOverride userProfile(L"USERPROFILE", root.path() + L"\\profile");
  const std::wstring desktop = root.path() + L"\\profile\\desktop\\Korvane Results.html";
  const std::wstring fallback = kFallback;
  // Fixes the order too, desktop first. The test stops here on a mismatch, since the cases below
  // write to and compare these two paths.
  ASSERT_EQ(ResultsPagePlaces(), (std::vector<std::wstring>{desktop, fallback}));

  using Faults = FaultyResultsFile::Faults;
  const std::wstring none;
  struct Case {
    const char* name;
    Faults faults;
    std::wstring savedAt;  // empty: not saved
  };
  const Case cases[] = {
      {"nothing fails", {}, desktop},
      {"desktop: open fails", {At::kDesktop}, fallback},
      {"desktop: write fails after 0 bytes",
       {At::kNowhere, At::kDesktop, At::kNowhere, 0},
       fallback},
      {"desktop: write fails after 700 bytes",
       {At::kNowhere, At::kDesktop, At::kNowhere, 700},
       fallback},
      {"desktop: replacing fails", {At::kNowhere, At::kNowhere, At::kDesktop}, fallback},
      {"c:\\ fails but is not needed", {At::kFallback, At::kFallback, At::kFallback}, desktop},
      {"both: open fails", {At::kBoth}, none},
      {"desktop: open fails, c:\\: write fails after 700 bytes",
       {At::kDesktop, At::kFallback, At::kNowhere, 700},
       none},
      {"both: write fails after 700 bytes", {At::kNowhere, At::kBoth, At::kNowhere, 700}, none},
      {"both: replacing fails", {At::kNowhere, At::kNowhere, At::kBoth}, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back for each case, because a case that saves replaces one of them with the new page.
    WriteFileBytes(desktop, "previous desktop page");
    WriteFileBytes(fallback, "previous c: page");
    ResultsModel model = FilledModel();
    FakeReportView view;
    ResultsReportSteps steps(model, view, ReadSettings(nullptr),
                             std::make_unique<FaultyResultsFile>(c.faults, desktop));
    const SavedPage saved = steps.SaveResultsPage();
    const std::wstring message = steps.SavedFileMessage(saved);

    if (c.savedAt.empty()) {
      EXPECT_FALSE(saved.saved);
      EXPECT_EQ(message, NotSavedMessage({desktop, fallback}));
    } else {
      EXPECT_TRUE(saved.saved);
      EXPECT_EQ(saved.path, c.savedAt);
      EXPECT_EQ(message, SavedFileMessage(c.savedAt));
      // The whole page, naming its own place, ends with the form and the body.
      const std::string page = ReadFileBytes(c.savedAt).value_or("");
      // Copies each wide character into one byte, which works for ASCII paths only.
      const std::string place(c.savedAt.begin(), c.savedAt.end());
      EXPECT_EQ(page.rfind("<html><head>", 0), 0u);
      EXPECT_NE(page.find("<INPUT NAME=location TYPE=HIDDEN VALUE=\"" + place + "\">"),
                std::string::npos);
      const std::string end = "</form>\r\n</body></html>\r\n";
      // The size is compared first: with a shorter page the subtraction would wrap and compare
      // would throw instead of reporting a failure.
      EXPECT_TRUE(page.size() >= end.size() &&
                  page.compare(page.size() - end.size(), end.size(), end) == 0);
    }
    // When nothing was saved, savedAt is empty and differs from both paths, so both previous pages
    // are checked.
    if (c.savedAt != desktop) {
      EXPECT_EQ(ReadFileBytes(desktop).value_or("(none)"), "previous desktop page");
    }
    if (c.savedAt != fallback) {
      EXPECT_EQ(ReadFileBytes(fallback).value_or("(none)"), "previous c: page");
    }
    // Holds for the cases that save as well as for those that fail: neither place may keep a
    // half-written temporary file.
    EXPECT_FALSE(FileExists(TemporaryPagePath(desktop)));
    EXPECT_FALSE(FileExists(TemporaryPagePath(fallback)));
  }
  // kFallback lies outside the scratch folder, so it is removed by name.
  DeleteFileW(desktop.c_str());
  DeleteFileW(kFallback);
}

TEST(ResultsSaveTest, TheMessageNamesEveryPlaceTriedWhenNothingWasSaved) {
  EXPECT_EQ(NotSavedMessage({L"C:\\users\\me\\desktop\\Korvane Results.html", kFallback}),
            L"Your results could not be saved: neither "
            L"C:\\users\\me\\desktop\\Korvane Results.html nor c:\\Korvane Results.html could "
            L"be written.\r\n\r\nThe report below holds this Go's results. To save them as a "
            L"results page, free some disk space or allow writing to one of these places, then "
            L"press Go again.\r\n");
}

}  // namespace
}  // namespace korvane
