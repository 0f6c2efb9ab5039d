// The help sources hold what the windows ask for: a page for every full
// topic and a pop-up text for every pop-up topic of both forms. (That every
// source lands in the compiled file is checked on the host with chmls.)
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "form1_controls.h"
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
