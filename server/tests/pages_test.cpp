// What the pages show: submitted texts escaped wherever they appear, the
// chart's marker where the value falls, code page bytes read as Windows-1252.
#include <gtest/gtest.h>

#include "pages.h"
#include "store.h"
#include "svg_chart.h"
#include "text_encoding.h"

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
  standings[0][0] = Standing{3, 200, 50, {{530, 2}, {552, 1}}};

  const std::string page = ComparisonPage(r, standings);
  EXPECT_EQ(page.find("<b id=x>"), std::string::npos);
  EXPECT_EQ(page.find("\"Fast\""), std::string::npos);
  // Six facts and one detail description.
  const std::string escaped = "&lt;b id=x&gt;&quot;Fast&quot; &amp; &#39;cheap&#39;&lt;/b&gt;";
  std::size_t count = 0;
  for (std::size_t at = page.find(escaped); at != std::string::npos;
       at = page.find(escaped, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 7u);
  EXPECT_NE(page.find("href=\"/results/7\""), std::string::npos);
  EXPECT_NE(page.find("<td class=num>245.5 MIPS</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=num>200</td><td>50th of 3</td>"), std::string::npos);
  EXPECT_NE(page.find("<h3>Memory details</h3>"), std::string::npos);
  EXPECT_EQ(page.find("<h3>Disk details</h3>"), std::string::npos);  // no disk fields posted
}

TEST(DistributionSvg, BarsScaledToTheTallestAndTheValueMarked) {
  // Bins 0 .. 9 drawn on 30 bins (-10 .. 19), one bar each, 8 wide; the value's
  // bin is 4, so the marker is in the middle of bar 14.
  std::vector<std::pair<int, int64_t>> bins = {{0, 1}, {4, 4}, {9, 2}};
  const std::string svg = DistributionSvg(bins, 1.01 * 1.01 * 1.01 * 1.01 * 1.001, 30);
  EXPECT_NE(svg.find("height=\"44.0\""), std::string::npos);  // the tallest bar, full height
  EXPECT_NE(svg.find("height=\"11.0\""), std::string::npos);  // a quarter of it
  EXPECT_NE(svg.find("<line class=\"this\" x1=\"116.0\""), std::string::npos);  // (14 + 0.5) * 8
  EXPECT_NE(svg.find("<rect x=\"80.0\""), std::string::npos);                   // bin 0 in bar 10
  std::size_t rects = 0;
  for (std::size_t at = svg.find("<rect"); at != std::string::npos;
       at = svg.find("<rect", at + 1)) {
    ++rects;
  }
  EXPECT_EQ(rects, 3u);
}

TEST(DistributionSvg, OneExtremeValueMovesOnlyItsOwnCountToTheEdge) {
  // 76 values over bins 399 .. 470, wider than 30 bars; three in each end bin.
  std::vector<std::pair<int, int64_t>> bins = {{399, 3}};
  for (int b = 400; b < 470; ++b) bins.push_back({b, 1});
  bins.push_back({470, 3});
  const double typical = FigureBinLow(430) * 1.001;
  const ChartBars before = LayOutBars(bins, typical, 30);
  EXPECT_EQ(before.first, 399);
  EXPECT_EQ(before.per, 3);
  EXPECT_EQ(before.below + before.above, 0);

  const double extreme = 1e8;
  auto withExtreme = bins;
  withExtreme.push_back({FigureBin(extreme), 1});
  const ChartBars after = LayOutBars(withExtreme, typical, 30);
  EXPECT_EQ(after.first, before.first);
  EXPECT_EQ(after.per, before.per);
  ASSERT_EQ(after.counts.size(), before.counts.size());
  for (std::size_t i = 0; i + 1 < after.counts.size(); ++i)
    EXPECT_EQ(after.counts[i], before.counts[i]) << i;
  EXPECT_EQ(after.counts.back(), before.counts.back() + 1);
  EXPECT_EQ(after.above, 1);
  EXPECT_EQ(after.marker, before.marker);
  // The extreme result's own chart marks it at the edge, counted.
  EXPECT_EQ(LayOutBars(withExtreme, extreme, 30).marker, static_cast<int>(after.counts.size()) - 1);
  EXPECT_NE(DistributionSvg(withExtreme, typical, 30).find("<text class=\"above\""),
            std::string::npos);
  EXPECT_EQ(DistributionSvg(bins, typical, 30).find("<text"), std::string::npos);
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
