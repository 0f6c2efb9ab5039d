// The help sources hold what the windows ask for: a page for every full
// topic and a pop-up text for every pop-up topic of both forms. (That every
// source lands in the compiled file is checked on the host with chmls.)
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "form1_controls.h"
#include "model/area_selection.h"
#include "report/report_text.h"
#include "help_topics.h"
#include "splash_controls.h"

using namespace korvane::ui;

namespace {

// The bytes of one help source file (shell/help), or false.
bool ReadFromHelp(const std::wstring& name, std::string& bytes) {
  const std::wstring path = std::wstring(KORVANE_HELP_SOURCES) + L"\\" + name;
  HANDLE f =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  bytes.clear();
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(f);
  return !bytes.empty();
}

class HelpFileTest : public ::testing::Test {};

TEST_F(HelpFileTest, EveryFullTopicHasItsPage) {
  std::set<int> topics{kForm1HelpTopic};
  for (const auto& c : kForm1Controls) {
    if (c.f1Topic) topics.insert(c.f1Topic);
  }
  for (int topic : topics) {
    SCOPED_TRACE(topic);
    std::string page;
    ASSERT_TRUE(ReadFromHelp(PageOfTopic(topic), page));
    EXPECT_NE(page.find("<h1>"), std::string::npos);
  }
  // Topic numbers the table does not know fall back to the window's page.
  EXPECT_STREQ(PageOfTopic(999), PageOfTopic(kForm1HelpTopic));
}

TEST_F(HelpFileTest, EveryPopupTopicHasItsText) {
  std::string popups;
  ASSERT_TRUE(ReadFromHelp(L"popups.txt", popups));
  std::set<int> topics;
  for (const auto& c : kForm1Controls) topics.insert(c.popupTopic);
  for (const auto& c : kSplashControls) topics.insert(c.popupTopic);
  for (int topic : topics) {
    SCOPED_TRACE(topic);
    const std::string mark = ".topic " + std::to_string(topic) + "\n";
    const size_t at = popups.find(mark);
    ASSERT_NE(at, std::string::npos);
    // A text follows the mark, not the next mark.
    EXPECT_NE(popups.compare(at + mark.size(), 7, ".topic "), 0);
  }
}

}  // namespace

// The help's examples of how the report shortens its numbers are what the
// report prints (and with it the console summary of /run, which is the
// report's text): a figure above 10 cut to its whole part, 1 to 10 rounded
// to one decimal, the relative spread alike.
TEST_F(HelpFileTest, NumberExamplesAreThoseOfTheReport) {
  std::string page;
  ASSERT_TRUE(ReadFromHelp(L"reading_report.html", page));
  const struct {
    float mean, spread;
    const char* line;  // as the report prints it, UTF-8
  } cases[] = {
      {2260.14f, 34.69f,
       "2260\xC2\xB1"
       "34(1.5%) MIPS (Integer operations)"},
      {100.0f, 33.8f,
       "100\xC2\xB1"
       "33(33%)"},
      {100.0f, 8.69f,
       "100\xC2\xB1"
       "8.7(8.7%)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    korvane::ResultsModel model;
    model.dhrys = {c.mean, c.mean, c.mean, c.mean, c.spread};
    korvane::AreaSet cpu;
    cpu.Set(korvane::Area::Cpu, true);
    const std::wstring report = korvane::BuildReportText(model, cpu, 3);
    const int n = WideCharToMultiByte(CP_UTF8, 0, report.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, report.c_str(), -1, utf8.data(), n, nullptr, nullptr);
    EXPECT_NE(utf8.find("\r\n" + std::string(c.line)), std::string::npos) << utf8;
    EXPECT_NE(page.find("<code>" + std::string(c.line) + "</code>"), std::string::npos);
  }
}
