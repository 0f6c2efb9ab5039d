// The two reports under the user's locale: the on-screen report uses the
// locale's boolean words and decimal separator, the page's flags stay "True"
// and "False" while its numbers take the locale's separator. Runs in the
// English prefix and again in the German one (tests/reports/CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/report_fakes.h"
#include "report/report_text.h"
#include "report/results_page.h"

namespace korvane {
namespace {

using namespace report_fakes;

std::wstring LocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNAME, name, LOCALE_NAME_MAX_LENGTH);
  return name;
}

bool HasLine(const std::string& bytes, const std::string& line) {
  auto lines = CrLfLines(bytes);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ReportsLocale, FlagsAndNumbersFollowTheUserLocaleExceptThePageFlags) {
  const std::wstring locale = LocaleName();
  wchar_t expected[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetEnvironmentVariableW(L"KORVANE_EXPECT_LOCALE", expected, LOCALE_NAME_MAX_LENGTH) > 0) {
    ASSERT_EQ(locale, expected) << "the run did not get the locale it was started for";
  }
  const bool german = locale == L"de-DE";
  if (!german && locale != L"en-US") GTEST_SKIP() << "texts known for en-US and de-DE only";

  ResultsModel model = FilledModel();
  FakeReportView view;
  const std::string report = Utf8(BuildReportText(model, view, kFilledRepeats));
  EXPECT_TRUE(HasLine(report, german ? "MMX Present: Wahr" : "MMX Present: True"));
  EXPECT_TRUE(HasLine(report, german ? "3DNow Present: Falsch" : "3DNow Present: False"));
  EXPECT_TRUE(HasLine(report, german ? "8,5\xC2\xB1"
                                       "0,25(2,9%) (MMX application simulation)"
                                     : "8.5\xC2\xB1"
                                       "0.25(2.9%) (MMX application simulation)"));

  MemoryResultsFile file;
  file.Open(L"C:\\page.html");
  WriteResultsPage(file, L"C:\\page.html", model, view, L"http://h/Offline.asp",
                   [] { return kGoldenNow; });
  EXPECT_TRUE(HasLine(file.bytes, "<INPUT NAME=bHaveMMX TYPE=HIDDEN VALUE=\"True\">"));
  EXPECT_TRUE(HasLine(file.bytes, "<INPUT NAME=bHave3DNow TYPE=HIDDEN VALUE=\"False\">"));
  EXPECT_TRUE(HasLine(file.bytes, german ? "<INPUT NAME=dhrys TYPE=HIDDEN VALUE=\"245,75\">"
                                         : "<INPUT NAME=dhrys TYPE=HIDDEN VALUE=\"245.75\">"));
}

}  // namespace
}  // namespace korvane
