// What the pages show: submitted texts escaped wherever they appear, the
// chart's marker where the value falls, code page bytes read as Windows-1252.
#include <gtest/gtest.h>

#include "web/csv.h"
#include "web/browse_pages.h"
#include "web/pages.h"
#include "store/store.h"
#include "web/svg_chart.h"
#include "intake/text_encoding.h"

namespace korvane_server {
namespace {

TEST(ComparisonPage, EscapesEveryTextOfTheSubmission) {
  const std::string hostile = "<b id=x>\"Fast\" & 'cheap'</b>";
  StoredResult r;
  r.id = 7;
  r.receivedAt = "2026-12-18T20:00:00Z";
  Facts& f = r.submission.facts;
  f.cpuName = f.cpuId = f.videoBoard = f.os = f.bios = f.timestamp = hostile;
  r.submission.figures[0] = 245.5;
  r.submission.fields = {{"IDCPU", hostile},
                         {"cpuDetails", "1.5"},
                         {"cpuDescriptions", hostile},
                         {"MemDetails", "64"},
                         {"MemDescription", "Block size"}};
  Standings standings;
  standings[0][0] = Standing{3, 200, 50, {{530, 2}, {552, 1}}, 1, 1};  // one below, itself

  const std::string page = ComparisonPage(r, standings);
  EXPECT_EQ(page.find("<b id=x>"), std::string::npos);
  EXPECT_EQ(page.find("\"Fast\""), std::string::npos);
  // Six facts, one detail description, the links to the CPU's and the
  // board's pages and the title.
  const std::string escaped = "&lt;b id=x&gt;&quot;Fast&quot; &amp; &#39;cheap&#39;&lt;/b&gt;";
  std::size_t count = 0;
  for (std::size_t at = page.find(escaped); at != std::string::npos;
       at = page.find(escaped, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 10u);
  EXPECT_NE(page.find("href=\"/results/7\""), std::string::npos);
  EXPECT_NE(page.find("<td data-label=\"This machine\" class=\"num mine\">245.5 MIPS</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td data-label=\"All results: median\" class=num>200 MIPS</td><td "
                      "data-label=\"All results: standing\">faster than 33% of 3 results</td>"),
            std::string::npos);
  // The title names the result, its CPU and its day.
  EXPECT_NE(page.find("<title>Result 7: " + escaped + ", score "), std::string::npos);
  // Links to the groups' pages carry the names percent-encoded.
  EXPECT_NE(
      page.find("href=\"/cpu?name=%3Cb%20id%3Dx%3E%22Fast%22%20%26%20%27cheap%27%3C%2Fb%3E\""),
      std::string::npos);
  EXPECT_NE(page.find("<h3>Memory details</h3>"), std::string::npos);
  EXPECT_EQ(page.find("<h3>Disk details</h3>"), std::string::npos);  // no disk fields posted
}

TEST(ComparePage, MarksBetterAndWorseAndSaysWhenTheAreasDiffer) {
  // The first result measured the CPU alone, the second the CPU and memory,
  // faster in one figure and slower in the other.
  StoredResult a, b;
  a.id = 1;
  b.id = 2;
  a.submission.figures[0] = 200;
  b.submission.figures[0] = 300;
  a.submission.figures[1] = 100;
  b.submission.figures[1] = 50;
  b.submission.figures[5] = 900;
  std::vector<CompareColumn> columns = {{"1", "result 1", MeasuresOf(a.submission), &a},
                                        {"2", "result 2", MeasuresOf(b.submission), &b}};
  const std::string page = ComparePage(columns, GroupDistributions{});
  EXPECT_NE(page.find("300 MIPS <span class=\"diff better\">&#9650; +50.0%<span class=vh> "
                      "better</span></span>"),
            std::string::npos);
  EXPECT_NE(page.find("50 MFLOPS <span class=\"diff worse\">&#9660; &#8722;50.0%<span "
                      "class=vh> worse</span></span>"),
            std::string::npos);
  EXPECT_NE(page.find("<strong>These results measured different areas.</strong> result 1 "
                      "measured CPU; result 2 measured CPU, Memory."),
            std::string::npos);
  EXPECT_NE(page.find("<title>Results 1 and 2 side by side - Korvane</title>"), std::string::npos);
  // The same areas: no note.
  b.submission.figures[5].reset();
  columns[1].values = MeasuresOf(b.submission);
  EXPECT_EQ(ComparePage(columns, GroupDistributions{}).find("id=areas-differ"), std::string::npos);
}

TEST(RobustAxis, SpansTheFirstToThe99thPercentileAndCountsTheRest) {
  struct Case {
    const char* name;
    Bins bins;
    ChartAxis want;
  };
  const Case cases[] = {
      // Under a hundred results the 1st and 99th percentile are the ends.
      {"few", {{-5, 1}, {0, 50}, {900, 1}}, {-5, 900, 0, 0}},
      // 1,000 results: the lowest ten and the highest ten fall outside...
      {"outliers at both ends", {{-50, 5}, {-40, 5}, {0, 980}, {9000, 10}}, {0, 0, 10, 10}},
      // ...but a bin reaching into the percentile stays.
      {"edge bins kept", {{-40, 11}, {0, 978}, {3, 11}}, {-40, 3, 0, 0}},
      {"one bin", {{7, 3}}, {7, 7, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChartAxis axis = RobustAxis(c.bins);
    EXPECT_EQ(axis.firstBin, c.want.firstBin);
    EXPECT_EQ(axis.lastBin, c.want.lastBin);
    EXPECT_EQ(axis.below, c.want.below);
    EXPECT_EQ(axis.above, c.want.above);
  }
}

TEST(Csv, QuotesOnlyWhatMustBeQuoted) {
  const std::pair<const char*, const char*> cases[] = {
      {"Plain name 500", "Plain name 500"},       {"Intel, Pentium", "\"Intel, Pentium\""},
      {"Riva \"TNT2\"", "\"Riva \"\"TNT2\"\"\""}, {"two\r\nlines", "\"two\r\nlines\""},
      {"line\nfeed", "\"line\nfeed\""},           {"", ""},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(CsvValue(in), out);
  }
}

TEST(TextEncoding, ReadsBytesAsWindows1252) {
  EXPECT_EQ(Cp1252ToUtf8("caf\xe9 \x80 \x99"), "caf\xc3\xa9 \xe2\x82\xac \xe2\x84\xa2");
  EXPECT_EQ(Cp1252ToUtf8(std::string("a\0b", 3)),
            "a\xef\xbf\xbd"
            "b");
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xc2\x81");  // undefined in the code page: kept as a control
}

}  // namespace
}  // namespace korvane_server
