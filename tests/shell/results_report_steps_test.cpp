// The real reporting steps end to end: report text, a page written to a real
// desktop folder of the prefix with the real clock, and the message.
#include "report/results_report_steps.h"

#include <gtest/gtest.h>

#include "fakes/report_fakes.h"
#include "fakes/temp_folders.h"
#include "report/results_checksum.h"
#include "report/text_forms.h"

namespace korvane {
namespace {

using namespace report_fakes;

TEST(ResultsReportStepsTest, WritesReportAndPageForTheLastGo) {
  if (GetUserDefaultLCID() != MAKELCID(0x0409, SORT_DEFAULT)) {
    GTEST_SKIP() << "golden texts are written for English (United States)";
  }
  ScratchFolder root(L"korvane-report-steps");
  root.MakeFolder(L"profile\\desktop");
  EnvironmentOverride userProfile(L"USERPROFILE", root.path() + L"\\profile");
  const std::wstring expectedPath = root.path() + L"\\profile\\desktop\\Korvane Results.html";

  ResultsModel model = FilledModel();
  FakeReportView view;
  ResultsReportSteps steps(model, view, ReadSettings(nullptr));
  IReportSteps& report = steps;

  // R comes from the run vectors' length, 0 .. R+1.
  EXPECT_EQ(steps.Repeats(), kFilledRepeats);
  EXPECT_EQ(Utf8(report.BuildReportText()), ReadGolden(L"report_filled.txt"));

  DATE before = LocalNow();
  const SavedPage saved = report.SaveResultsPage();
  DATE after = LocalNow();
  ASSERT_TRUE(saved.saved);
  const std::wstring path = saved.path;
  EXPECT_EQ(path, expectedPath);
  EXPECT_EQ(report.SavedFileMessage(saved), SavedFileMessage(path));

  std::vector<std::string> written = CrLfLines(ReadFileBytes(path).value_or(""));
  std::vector<std::string> golden = CrLfLines(ReadGolden(L"results_page_filled.html"));
  ASSERT_EQ(written.size(), golden.size());
  const std::string location(expectedPath.begin(), expectedPath.end());
  const std::wstring checksum = HexText(ResultsChecksum(model));
  golden[12] = "<INPUT NAME=location TYPE=HIDDEN VALUE=\"" + location + "\">";
  golden[golden.size() - 3] = "<INPUT NAME=checksum TYPE=HIDDEN VALUE=\"" +
                              std::string(checksum.begin(), checksum.end()) + "\">";
  // The date line and the time stamp carry the clock: one of the two readings
  // around the write (a second may tick over between them).
  for (size_t line : {size_t{7}, size_t{11}}) {
    SCOPED_TRACE(line);
    const std::string& g = golden[line];
    const std::string goldenTime = "12/18/2026 10:30:00 AM";
    const size_t at = g.find(goldenTime);
    ASSERT_NE(at, std::string::npos);
    bool matched = false;
    for (DATE t : {before, after}) {
      std::wstring now = DateText(t).value_or(L"");
      std::string expected =
          g.substr(0, at) + std::string(now.begin(), now.end()) + g.substr(at + goldenTime.size());
      matched = matched || written[line] == expected;
    }
    EXPECT_TRUE(matched) << written[line];
    written[line] = golden[line];
  }
  EXPECT_EQ(written, golden);
}

}  // namespace
}  // namespace korvane
