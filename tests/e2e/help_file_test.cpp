// The compiled help file holds what the windows ask for: a page for every
// full topic and a pop-up text for every pop-up topic of both forms. Read
// through the platform's ms-its: protocol, as the help viewer reads it.
#include <windows.h>
#include <urlmon.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "form1_controls.h"
#include "help_topics.h"
#include "splash_controls.h"

using namespace korvane::ui;

namespace {

std::wstring HelpFile() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L'\\') + 1) + L"Kv98.chm";
}

// The bytes of one file of the help file, or nothing.
bool ReadFromHelp(const std::wstring& name, std::string& bytes) {
  const std::wstring url = L"ms-its:" + HelpFile() + L"::/" + name;
  IStream* stream = nullptr;
  if (FAILED(URLOpenBlockingStreamW(nullptr, url.c_str(), &stream, 0, nullptr)) || !stream) {
    return false;
  }
  bytes.clear();
  char buffer[4096];
  ULONG got = 0;
  HRESULT hr;
  while (SUCCEEDED(hr = stream->Read(buffer, sizeof(buffer), &got)) && got > 0) {
    bytes.append(buffer, got);
    if (hr == S_FALSE) break;
  }
  stream->Release();
  return !bytes.empty();
}

class HelpFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  void TearDown() override { CoUninitialize(); }
};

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
