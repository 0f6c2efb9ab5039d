// The one HTML escaper of the desktop's pages, and the history page using it
// for a text from its file.
#include "report/html_text.h"

#include <gtest/gtest.h>

#include <string>

#include "report/history_page.h"

namespace korvane {
namespace {

TEST(HtmlTextTest, EscapesTheFiveCharactersThatEndTextOrAnAttribute) {
  const struct {
    const char* name;
    std::wstring text;
    std::wstring written;
  } cases[] = {
      {"plain", L"Pentium III 500", L"Pentium III 500"},
      {"ampersand first", L"&lt;", L"&amp;lt;"},
      {"tag", L"<b>", L"&lt;b&gt;"},
      {"double quote", L"a\"b", L"a&quot;b"},
      {"single quote", L"O'Brien's", L"O&#39;Brien&#39;s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HtmlEscape(c.text), c.written);
  }
}

TEST(HtmlTextTest, HistoryPageEscapesASingleQuoteFromTheFile) {
  HistoryRead read;
  HistoryRecord record;
  record.time = L"2026-12-19T00:38:05' onmouseover='x";
  read.records.push_back(record);
  const std::string page = HistoryPage(read);
  EXPECT_EQ(page.find("' onmouseover"), std::string::npos);
  EXPECT_NE(page.find("2026-12-19T00:38:05&#39; onmouseover=&#39;x"), std::string::npos);
}

}  // namespace
}  // namespace korvane
