// The history file: records read back whole, damaged ones skipped, appends
// after a cut tail, the step times a Go expects, and the history page.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fakes/temp_folders.h"
#include "report/history.h"
#include "report/history_chart.h"
#include "report/history_page.h"

namespace korvane {
namespace {

// Builds history records in memory, passes them through the encoder, decoder, file append and
// read, step-time estimate and HTML page, and compares the results with literal values. Record
// fills one Go with fixed figures, so a test varies only the time, the dhrys mean and the seconds
// of area 2. DhrysOf then reduces a decoded history to its dhrys means, which shows at once which
// records survived and in what order. Encoded lines are joined or cut as plain bytes, since a
// history is just those lines one after another.
HistoryRecord Record(const wchar_t* time, double dhrys, double cpuSeconds = -1) {
  HistoryRecord r;
  r.time = time;
  r.repeats = 2;
  r.figures = {{L"dhrys", dhrys, 1.5}, {L"MemAccessSpeed", 900.25, 0}};
  r.areaSeconds[2] = cpuSeconds;
  return r;
}

// Find is dereferenced unchecked, so this suits only records that hold a dhrys figure, as all
// those from Record do.
std::vector<double> DhrysOf(const HistoryRead& read) {
  std::vector<double> values;
  for (const HistoryRecord& r : read.records) values.push_back(r.Find(L"dhrys")->mean);
  return values;
}

TEST(History, RecordsReadBackWholeAndDamagedOnesAreSkipped) {
  const std::string a = EncodeHistoryLine(Record(L"2026-12-01T10:00:00", 100));
  const std::string b = EncodeHistoryLine(Record(L"2026-12-02T10:00:00", 110.5));
  const std::string c = EncodeHistoryLine(Record(L"2026-12-03T10:00:00", 99));
  std::string flipped = b;
  // Flipping one bit keeps the length and the line break, so only the content of the record can
  // give the damage away.
  flipped[flipped.size() / 2] ^= 1;
  const struct {
    const char* name;
    std::string bytes;
    std::vector<double> dhrys;
    int damaged;
  } cases[] = {
      {"three whole records", a + b + c, {100, 110.5, 99}, 0},
      {"last cut in the middle", a + b + c.substr(0, c.size() / 2), {100, 110.5}, 1},
      {"last without its line break", a + b + c.substr(0, c.size() - 2), {100, 110.5}, 1},
      {"a byte changed in the middle one", a + flipped + c, {100, 99}, 1},
      {"not a history file", "hello\r\n" + a, {100}, 1},
      {"empty", "", {}, 0},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    const HistoryRead read = DecodeHistory(t.bytes);
    EXPECT_EQ(DhrysOf(read), t.dhrys);
    EXPECT_EQ(read.damaged, t.damaged);
  }
  // The table compares dhrys means only; this single record checks that time, repeats, spread and
  // the second figure survive as well.
  const HistoryRead read = DecodeHistory(a);
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].time, L"2026-12-01T10:00:00");
  EXPECT_EQ(read.records[0].repeats, 2);
  EXPECT_EQ(read.records[0].Find(L"dhrys")->spread, 1.5);
  EXPECT_EQ(read.records[0].Find(L"MemAccessSpeed")->mean, 900.25);
}

// A Go appended after a record that was cut short starts on a line of its
// own, so it is read whole; the file is only ever added to.
TEST(History, TheGaugeReadsBackAndOlderRecordsHaveNone) {
  HistoryRecord busy = Record(L"2026-12-04T10:00:00", 100);
  busy.quiet = 0;
  busy.otherLoad = 3.1;
  busy.processors = 15;
  busy.figures[0].otherLoad = 3.1;
  busy.figures[0].quiet = false;
  busy.figures[1].otherLoad = 0.05;
  busy.figures[1].quiet = true;
  const std::string line = EncodeHistoryLine(busy);
  EXPECT_NE(line.find("\tquiet=0\totherLoad=3.1\tprocessors=15\tf.dhrys=1e+02,1.5,3.1,0\t"),
            std::string::npos)
      << line;
  const std::string older = EncodeHistoryLine(Record(L"2026-12-03T10:00:00", 99));
  const HistoryRead read = DecodeHistory(older + line);
  ASSERT_EQ(read.records.size(), 2u);
  const HistoryRecord& old = read.records[0];
  EXPECT_EQ(old.quiet, -1);
  EXPECT_TRUE(std::isnan(old.otherLoad));
  EXPECT_TRUE(std::isnan(old.Find(L"dhrys")->otherLoad));
  const HistoryRecord& back = read.records[1];
  EXPECT_EQ(back.quiet, 0);
  EXPECT_DOUBLE_EQ(back.otherLoad, 3.1);
  EXPECT_EQ(back.processors, 15);
  EXPECT_DOUBLE_EQ(back.Find(L"dhrys")->otherLoad, 3.1);
  EXPECT_FALSE(back.Find(L"dhrys")->quiet);
  EXPECT_DOUBLE_EQ(back.Find(L"MemAccessSpeed")->otherLoad, 0.05);
  EXPECT_TRUE(back.Find(L"MemAccessSpeed")->quiet);
  EXPECT_DOUBLE_EQ(back.Find(L"MemAccessSpeed")->spread, 0);
}

// A Go appended after a record that was cut short starts on a line of its
// own, so it is read whole; the file is only ever added to.
TEST(History, AppendAfterACutRecordIsReadWhole) {
  report_fakes::ScratchFolder scratch(L"korvane-history");
  // The test makes neither the Korvane folder nor the file itself; the first AppendHistory has to
  // succeed all the same.
  const std::wstring path = scratch.path() + L"\\Korvane\\History.txt";
  ASSERT_TRUE(AppendHistory(path, Record(L"2026-12-01T10:00:00", 100)));
  const std::string cut = EncodeHistoryLine(Record(L"2026-12-02T10:00:00", 110));
  // FILE_APPEND_DATA alone makes the write land at the end of the file, and OPEN_EXISTING fails if
  // the first append left no file. Share mode 0 locks others out, so the handle must be closed
  // before AppendHistory runs again.
  HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // Half a record also lacks its line break, so the next append meets a tail that does not end a
  // line.
  WriteFile(f, cut.data(), static_cast<DWORD>(cut.size() / 2), &written, nullptr);
  CloseHandle(f);

  ASSERT_TRUE(AppendHistory(path, Record(L"2026-12-03T10:00:00", 99)));

  const HistoryRead read = ReadHistory(path);
  EXPECT_EQ(DhrysOf(read), (std::vector<double>{100, 99}));
  EXPECT_EQ(read.damaged, 1);
  EXPECT_EQ(ReadHistory(scratch.path() + L"\\none.txt").records.size(), 0u);
}

TEST(History, NextGoExpectsTheLastMeasuredStepTimes) {
  HistoryRead read;
  // Oldest first. The default of -1 seconds marks an area that was not measured, so area 2 has a
  // time in the first record only.
  read.records = {Record(L"1", 1, 7.5), Record(L"2", 1), Record(L"3", 1)};
  read.records[1].areaSeconds[6] = 3.25;
  const StepTimes expected = ExpectedFromHistory(read);
  EXPECT_EQ(expected.area[2], 7.5);   // from the first: no later Go ran the CPU area
  EXPECT_EQ(expected.area[6], 3.25);  // from the second
  // No record timed area 7, so the default stands.
  EXPECT_EQ(expected.area[7], DefaultStepTimes().area[7]);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HistoryPage, ChartsEachFigureAndComparesTheLastGo) {
  HistoryRead read;
  read.records = {Record(L"2026-12-01T10:00:00", 100), Record(L"2026-12-02T10:00:00", 110),
                  Record(L"2026-12-03T10:00:00", 99)};
  read.damaged = 1;
  const std::string page = HistoryPage(read);

  // One chart per figure with a mark for each Go, its line unbroken.
  EXPECT_EQ(Count(page, "<svg"), 2u);
  EXPECT_EQ(Count(page, "<circle class=\"go\""), 6u);
  EXPECT_EQ(Count(page, "<polyline"), 2u);
  // Last 99 against the previous 110 and the best 110.
  EXPECT_NE(page.find("<tr><th>MIPS (Integer operations)</th><td>99</td><td>110</td>"
                      "<td>-10.0%</td><td>110</td><td>-10.0%</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("1 damaged record was skipped."), std::string::npos);
  // The table: the report's words as headers, times that do not wrap, spreads.
  EXPECT_NE(page.find("<th>MIPS (Integer operations)</th><th>RAM MB/s</th></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>3</td><td class=\"nowrap\">2026-12-03 10:00</td>"
                      "<td class=\"nowrap\">2</td><td class=\"nowrap\">-</td>"
                      "<td class=\"nowrap\">99 &plusmn;1.5</td>"),
            std::string::npos);
  EXPECT_NE(page.find("Higher is better"), std::string::npos);

  const struct {
    double value, base;
    const char* text;
  } percents[] = {{110, 100, "+10.0%"}, {99, 110, "-10.0%"}, {5, 5, "+0.0%"}, {5, 0, "-"}};
  for (const auto& p : percents) EXPECT_EQ(PercentText(p.value, p.base), p.text) << p.text;

  EXPECT_NE(HistoryPage(HistoryRead()).find("No Go has been recorded"), std::string::npos);
}

// Gos that did not measure a figure break its line and say so; stopped and
// busy Gos are marked; a record that could not be kept is named.
TEST(HistoryPage, GapsStoppedAndBusyGosAndLostRecords) {
  HistoryRead read;
  read.records = {Record(L"2026-12-01T10:00:00", 100), Record(L"2026-12-01T11:00:00", 104),
                  Record(L"2026-12-01T12:00:00", 98), Record(L"2026-12-01T13:00:00", 101)};
  read.records[1].figures.pop_back();  // Go 2 did not run the memory area
  read.records[2].stopped = true;      // Go 3 stopped after a repeat
  read.records[3].quiet = 0;           // Go 4 was measured on a busy machine
  read.records[3].otherLoad = 3.1;
  read.records[3].processors = 15;
  const std::string page = HistoryPage(read, {LostRecord{L"2026-12-01T12:30:00", L"Disk full."}});

  const size_t ram = page.find("<h3>RAM MB/s</h3>");
  ASSERT_NE(ram, std::string::npos);
  const std::string ramChart = page.substr(ram, page.find("</svg>", ram) - ram);
  EXPECT_EQ(Count(ramChart, "<polyline"), 1u);  // Gos 3 and 4: Go 1 stands alone
  EXPECT_NE(ramChart.find("Go 2, 2026-12-01T11:00:00: not measured"), std::string::npos);
  EXPECT_NE(page.find("<circle class=\"go stopped\""), std::string::npos);
  EXPECT_NE(page.find("<circle class=\"go busy\""), std::string::npos);
  EXPECT_NE(page.find("<td class=\"nowrap\">busy: 3.1 of 15 processors</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"nowrap\">2 (stopped)</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"nowrap\">not measured</td>"), std::string::npos);
  EXPECT_NE(page.find("The Go of 2026-12-01 12:30 could not be kept in the history: Disk full."),
            std::string::npos);
  // The date axis: hours of that day, the day under the first.
  EXPECT_NE(ramChart.find(">10:00<tspan"), std::string::npos);
  EXPECT_NE(ramChart.find(">2026-12-01</tspan>"), std::string::npos);
  EXPECT_NE(ramChart.find(">12:00</text>"), std::string::npos);
}

// The value axis starts at 0 and rises in round steps to just above the
// highest whisker.
TEST(HistoryChart, ValueAxisFromZeroInRoundTicks) {
  const struct {
    double top;
    std::vector<double> ticks;
  } cases[] = {
      {101.5, {0, 25, 50, 75, 100, 125}}, {2294.8, {0, 500, 1000, 1500, 2000, 2500}},
      {0.73, {0, 0.2, 0.4, 0.6, 0.8}},    {5, {0, 1, 2, 3, 4, 5}},
      {0, {0, 0.2, 0.4, 0.6, 0.8, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    const std::vector<double> ticks = ValueTicks(c.top);
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9);
  }
  EXPECT_EQ(TickText(0.4, 0.2), "0.4");
  EXPECT_EQ(TickText(125, 25), "125");
  EXPECT_EQ(TickText(2.5, 2.5), "2.5");
}

}  // namespace
}  // namespace korvane
