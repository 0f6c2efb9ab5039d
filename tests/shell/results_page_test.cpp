// The results page against a hand-written golden file, its edge cases, and
// the saved-file message. The page goes to an in-memory file here; the real
// file and its path are tested in results_path_test.cpp.
#include "report/results_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fakes/report_fakes.h"
#include "report/html_text.h"
#include "report/results_checksum.h"
#include "report/text_forms.h"

namespace korvane {
namespace {

using report_fakes::CrLfLines;
using report_fakes::FakeDiskTest;
using report_fakes::FakeReportView;
using report_fakes::FilledModel;
using report_fakes::kGoldenNow;
using report_fakes::MemoryResultsFile;
using report_fakes::ReadGolden;
using Lines = std::vector<std::string>;

// No such file is made; the path is only text here. It ends up in the page's location field, so it
// must agree with the golden file.
const std::wstring kPath = L"C:\\users\\tester\\Desktop\\Korvane Results.html";
const std::wstring kAddress = L"http://results.korvane.example/Offline.asp";

// Cuts each wide character down to one char, which is right for ASCII only.
std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

class ResultsPageTest : public ::testing::Test {
 protected:
  // Prepares the filled model and the golden lines that the tests edit. The skip comes first, so a
  // foreign locale does not count as a failure.
  void SetUp() override {
    if (GetUserDefaultLCID() != MAKELCID(0x0409, SORT_DEFAULT)) {
      GTEST_SKIP() << "golden texts are written for English (United States)";
    }
    std::string golden = ReadGolden(L"results_page_filled.html");
    ASSERT_FALSE(golden.empty()) << "golden/results_page_filled.html not found";
    model_ = FilledModel();
    // The checksum's mask belongs to the checksum; the line must carry its value.
    const std::string placeholder = "@CHECKSUM@";
    size_t at = golden.find(placeholder);
    ASSERT_NE(at, std::string::npos);
    // The checksum is worked out once, from the untouched model. A test that changes model_ can
    // keep this golden line only if the changed fields are not part of the checksum.
    golden.replace(at, placeholder.size(), Narrow(HexText(ResultsChecksum(model_))));
    golden_ = CrLfLines(golden);
  }

  // Opens the in-memory file and writes the page with a clock that gives the same moment at each
  // reading. The page writer closes the file itself, so nothing is closed here.
  std::string Write(const FakeReportView& view) {
    file_.Open(kPath);
    WriteResultsPage(file_, kPath, model_, view, kAddress, [] { return kGoldenNow; });
    return file_.bytes;
  }

  // The golden lines whose field name is `name`.
  static Lines FieldLines(const std::string& bytes, const std::string& name) {
    Lines out;
    // Taking in the text after the name makes the match exact: a longer field name that begins
    // with the same letters is not counted.
    const std::string prefix = "<INPUT NAME=" + name + " TYPE=HIDDEN";
    for (const auto& l : CrLfLines(bytes)) {
      // rfind with position 0 looks at the start of the line only, so this is a "starts with"
      // test.
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }

  static std::string Join(const Lines& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
  }

  // Tests change this copy freely, as SetUp fills it again for each test.
  ResultsModel model_;
  MemoryResultsFile file_;
  Lines golden_;
};

TEST_F(ResultsPageTest, FilledModelMatchesGoldenByteForByteAndClosesTheFile) {
  FakeReportView view;
  EXPECT_EQ(Write(view), Join(golden_));
  // The test never closes the file, so the one close counted here is the page writer's own.
  EXPECT_EQ(file_.closes, 1);
}

TEST_F(ResultsPageTest, NoBoxSelectedWritesTablesThenOnlyTheChecksum) {
  FakeReportView view(false);
  // The first 28 lines, 0 to 27, do not depend on the boxes, and neither do the last three, which
  // begin with the checksum field. What lies between them is written per box.
  Lines expected(golden_.begin(), golden_.begin() + 28);
  expected.insert(expected.end(), golden_.end() - 3, golden_.end());
  EXPECT_EQ(Write(view), Join(expected));
}

// Unlike the on-screen report, the OpenGL and Direct3D groups follow their box
// alone: missing libraries, an old DirectX and no secondary adapter change
// only the flag values, never which fields are written.
TEST_F(ResultsPageTest, AreaGroupsFollowTheBoxAloneNotTheFlags) {
  model_.bOpenGL = kFalse;
  model_.bDirect3D = kFalse;
  model_.DXVersion = 500;
  model_.bHasSecondary = kFalse;
  // There is no edit for DXVersion, so the page has to come out the same for 500 as for the golden
  // value.
  Lines expected = golden_;
  for (const char* flag : {"bOpenGL", "bDirect3D", "bHasSecondary"}) {
    const std::string was = std::string("<INPUT NAME=") + flag + " TYPE=HIDDEN VALUE=\"True\">";
    auto it = std::find(expected.begin(), expected.end(), was);
    ASSERT_NE(it, expected.end()) << "golden has no line " << was;
    *it = std::string("<INPUT NAME=") + flag + " TYPE=HIDDEN VALUE=\"False\">";
  }
  FakeReportView view;
  EXPECT_EQ(Write(view), Join(expected));
}

TEST_F(ResultsPageTest, TimestampReadsTheClockAgain) {
  FakeReportView view(false);
  // A DATE counts days, so 1.0 / 24 is one hour. Two clearly different times show which reading
  // each line was made from.
  DATE times[] = {kGoldenNow, kGoldenNow + 1.0 / 24};  // 10:30, then 11:30
  int reads = 0;
  file_.Open(kPath);
  // The remainder keeps the index inside the array even if the clock is read more than twice; the
  // check on reads below then reports the extra readings.
  WriteResultsPage(file_, kPath, model_, view, kAddress, [&] { return times[reads++ % 2]; });
  Lines lines = CrLfLines(file_.bytes);
  // Stops the test before lines[11] would reach past the end of a short page.
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(lines[7], golden_[7]);
  EXPECT_EQ(lines[11], "<INPUT NAME=timestamp TYPE=HIDDEN VALUE=\"12/18/2026 11:30:00 AM\">");
}

TEST_F(ResultsPageTest, FixedLoopsWriteOnlyTheIndicesTheListHolds) {
  // Covers both sides of the loop limits: a video list shorter than its loop, which must not be
  // read past its end, and a disk list longer than its loop.
  model_.vid = DetailList{};
  for (int i = 0; i < 4; ++i) {
    model_.vid.values.push_back(static_cast<float>(i + 1));
    model_.vid.texts.push_back(L"v" + std::to_wstring(i));
  }
  model_.vid.count = 4;
  // Twenty entries are offered and 18 are written, d0 to d17; the last two are dropped without an
  // error.
  model_.nDiskDetails = 20;
  model_.DiskDescriptions.clear();
  model_.cachedDetails.assign(20, 1.5f);
  model_.uncachedDetails.assign(20, 2.5f);
  for (int i = 0; i < 20; ++i) model_.DiskDescriptions.push_back(L"d" + std::to_wstring(i));
  FakeReportView view;
  const std::string page = Write(view);

  Lines vid = FieldLines(page, "vidDetails");
  Lines vidText = FieldLines(page, "vidDescription");
  ASSERT_EQ(vid.size(), 4u);
  ASSERT_EQ(vidText.size(), 4u);
  // Index 3 holds 3 + 1 = 4 and the text v3, so value and description are shown to come from the
  // same index.
  EXPECT_EQ(vid[3], "<INPUT NAME=vidDetails TYPE=HIDDEN VALUE=\"4\">");
  EXPECT_EQ(vidText[3], "<INPUT NAME=vidDescription TYPE=HIDDEN VALUE=\"v3\">");

  Lines disk = FieldLines(page, "DiskDescriptions");
  ASSERT_EQ(disk.size(), 18u);
  EXPECT_EQ(disk.back(), "<INPUT NAME=DiskDescriptions TYPE=HIDDEN VALUE=\"d17\">");
  EXPECT_EQ(FieldLines(page, "cachedDetails").size(), 18u);
  EXPECT_EQ(FieldLines(page, "uncachedDetails").size(), 18u);

  // Interleaved by index: value, value, description.
  Lines all = CrLfLines(page);
  auto first =
      std::find(all.begin(), all.end(), "<INPUT NAME=cachedDetails TYPE=HIDDEN VALUE=\"1.5\">");
  // Also catches a line that was not found, since the distance is then 0, and guards first[1] and
  // first[2].
  ASSERT_GE(std::distance(first, all.end()), 3);
  EXPECT_EQ(first[1], "<INPUT NAME=uncachedDetails TYPE=HIDDEN VALUE=\"2.5\">");
  EXPECT_EQ(first[2], "<INPUT NAME=DiskDescriptions TYPE=HIDDEN VALUE=\"d0\">");
}

// A missing line ends only this helper; the caller continues and its page comparison still runs.
void RemoveLine(Lines& lines, const std::string& line) {
  auto it = std::find(lines.begin(), lines.end(), line);
  ASSERT_NE(it, lines.end()) << "golden has no line " << line;
  lines.erase(it);
}

// Puts the value in as it stands, so a value with special characters must be passed in its escaped
// form.
std::string FieldLine(const char* name, const char* value) {
  return std::string("<INPUT NAME=") + name + " TYPE=HIDDEN VALUE=\"" + value + "\">";
}

// The page is written step by step, and a step that cannot get its value leaves its line out
// without stopping the later ones.
TEST_F(ResultsPageTest, FailingStepsLeaveOutTheirLineOnly) {
  struct Case {
    const char* name;
    std::function<void(ResultsModel&, MemoryResultsFile&)> change;
    std::function<void(Lines&)> edit;
  };
  const Case cases[] = {
      {"failing disk calls",
       [](ResultsModel& m, MemoryResultsFile&) {
         // The fake fails the calls named in this list. Fields from its other calls, such as
         // CacheMin, must still appear.
         static_cast<FakeDiskTest*>(m.diskTest.Get())->failing = {L"CacheMax", L"LastScanDate"};
       },
       [](Lines& l) {
         RemoveLine(l, FieldLine("CacheMax", "16"));
         RemoveLine(l, FieldLine("LastScanDate", "3/15/1999"));
       }},
      {"no disk object", [](ResultsModel& m, MemoryResultsFile&) { m.diskTest.Reset(); },
       [](Lines& l) {
         // Without the object each field asked of it goes. The disk speeds and descriptions remain
         // because they are read from the model.
         const char* fields[][2] = {{"CurrentDrive", "C:"},
                                    {"DriveType", "Fixed"},
                                    {"CompatFlags", "None"},
                                    {"CacheMin", "0.5"},
                                    {"CacheMax", "16"},
                                    {"CacheNow", "8.5"},
                                    {"TotalSpace", "2047"},
                                    {"FreeSpace", "1024"},
                                    {"ClusterSize", "4096"},
                                    {"RecycleBinMaxPct", "10"},
                                    {"RecycleBinCurrentSize", "0"},
                                    {"LastScanDate", "3/15/1999"},
                                    {"LastOptDate", "3/15/1999 12:00:00 PM"}};
         for (auto& f : fields) RemoveLine(l, FieldLine(f[0], f[1]));
       }},
      {"CPU count beyond the values: the text of index 2 alone",
       [](ResultsModel& m, MemoryResultsFile&) {
         // Count and texts now reach index 2 while the values still end at 1. Value and
         // description are checked separately, so the description is written without a value line
         // before it.
         m.cpu.count = 3;
         m.cpu.texts.push_back(L"L3 cache (KB)");
       },
       [](Lines& l) {
         auto it = std::find(l.begin(), l.end(), FieldLine("cpuDescriptions", "L2 cache (KB)"));
         ASSERT_NE(it, l.end());
         l.insert(it + 1, FieldLine("cpuDescriptions", "L3 cache (KB)"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both are reset before the change, so an earlier case's missing disk object, written bytes
    // and counters do not leak into this one.
    model_ = FilledModel();
    file_ = MemoryResultsFile();
    c.change(model_, file_);
    Lines expected = golden_;
    c.edit(expected);
    FakeReportView view;
    // None of these changes touches what the checksum is made of.
    EXPECT_EQ(Write(view), Join(expected));
  }
}

// The first write shows that the same input succeeds, so the false result further down is due to
// the failing write alone.
TEST_F(ResultsPageTest, AWriteErrorEndsThePageAndSaysSo) {
  FakeReportView view;
  file_.Open(kPath);
  EXPECT_TRUE(WriteResultsPage(file_, kPath, model_, view, kAddress, [] { return kGoldenNow; }));
  file_ = MemoryResultsFile();
  // Writes are numbered from 0 and each writes one line, so 29 lines, 0 to 28, get through before
  // the failure.
  file_.failWriteNumber = 29;  // the BUS line
  file_.Open(kPath);
  EXPECT_FALSE(WriteResultsPage(file_, kPath, model_, view, kAddress, [] { return kGoldenNow; }));
  // Nothing is written after the failed line; the file is closed all the same.
  EXPECT_EQ(file_.bytes, Join(Lines(golden_.begin(), golden_.begin() + 29)));
  // The 29 good writes plus the failed one make 30; a higher number would mean that the page went
  // on after the error.
  EXPECT_EQ(file_.writes, 30);
  EXPECT_EQ(file_.closes, 1);
}

// The ampersand has to be replaced before the other characters. Otherwise "<" would first become
// "&lt;" and then "&amp;lt;", and the browser would show the reference instead of the sign.
TEST_F(ResultsPageTest, TextsAreEscapedWhereverThePageShowsThem) {
  struct Case {
    const char* name;
    std::wstring stored;
    const char* written;
  };
  const Case cases[] = {
      {"ampersand first", L"a&b", "a&amp;b"},
      {"a stored reference stays literal", L"&amp;", "&amp;amp;"},
      {"all four", L"\"<x>&\"", "&quot;&lt;x&gt;&amp;&quot;"},
      {"script", L"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Narrow(HtmlEscape(c.stored)), c.written);
    // OSVER is shown twice, in a table cell and in a hidden field, so one stored text checks both
    // places.
    model_.OSVER = c.stored;
    FakeReportView view;
    Lines page = CrLfLines(Write(view));
    const std::string cell = std::string("<tr><td CLASS=attr>OS<td CLASS=data>") + c.written;
    const std::string field =
        std::string("<INPUT NAME=OSVER TYPE=HIDDEN VALUE=\"") + c.written + "\">";
    // Whole lines are compared, so an unescaped remainder after the expected text would also fail.
    EXPECT_NE(std::find(page.begin(), page.end(), cell), page.end());
    EXPECT_NE(std::find(page.begin(), page.end(), field), page.end());
  }
}

// An unquoted HTML attribute value may not be empty or contain spaces, quotes, "=" or ">". Such
// addresses get quotes around them and are escaped as well, so "&" becomes "&amp;" inside the
// quotes.
TEST(ResultsPageAddressTest, AnAddressThatWouldEndTheAttributeIsQuoted) {
  struct Case {
    const char* name;
    std::wstring address;
    const char* written;
  };
  const Case cases[] = {
      {"plain address stays bare", kAddress, "http://results.korvane.example/Offline.asp"},
      {"query string", L"http://a.example/x.asp?a=1&b=2", "\"http://a.example/x.asp?a=1&amp;b=2\""},
      {"space and tag end", L"http://a.example/ onclick=x>", "\"http://a.example/ onclick=x&gt;\""},
      {"quote", L"http://a.example/\"x", "\"http://a.example/&quot;x\""},
      {"empty", L"", "\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Narrow(AttributeValue(c.address)), c.written);
  }
}

// The full stop follows the path directly, which gives ".html." in the message. No fixture is
// used, as nothing here depends on the locale.
TEST(SavedFileMessageTest, NamesThePathBetweenFixedTexts) {
  EXPECT_EQ(SavedFileMessage(L"c:\\Korvane Results.html"),
            L"Your results have been saved in the file c:\\Korvane Results.html.\r\n\r\n"
            L"Load this file with your browser to continue your system analysis and compare "
            L"your results to Korvane's extensive database of similar systems.\r\n");
}

}  // namespace
}  // namespace korvane
