// The on-screen report against a hand-written golden file, and its edge
// cases as edits of that golden text. The golden texts use the English
// (United States) number and date forms of the test prefix.
#include "report/report_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fakes/report_fakes.h"

namespace korvane {
namespace {

using report_fakes::CrLfLines;
using report_fakes::FakeDiskTest;
using report_fakes::FakeReportView;
using report_fakes::FilledModel;
using report_fakes::kFilledRepeats;
using report_fakes::ReadGolden;
using report_fakes::Utf8;
using Lines = std::vector<std::string>;

// Compares the whole LCID, so the sort order has to be the default one as well as the language
// being 0x0409, English (United States).
bool EnglishUs() { return GetUserDefaultLCID() == MAKELCID(0x0409, SORT_DEFAULT); }

// Puts CR LF after each line, the last one included, so a golden text split by CrLfLines comes
// back byte for byte only if it ends in CR LF. An empty list gives an empty string.
std::string Join(const Lines& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Erases the first line equal to the given text, so an edit must name a line that is unique or
// comes first. ASSERT_NE leaves only this helper when the line is missing: the failure is
// recorded, but the calling test goes on.
void Remove(Lines& lines, const std::string& line) {
  auto it = std::find(lines.begin(), lines.end(), line);
  ASSERT_NE(it, lines.end()) << "golden has no line " << line;
  lines.erase(it);
}

// Swaps the first match in place, so the number and order of lines stay as they were. A missing
// line fails in the same way as in Remove.
void Replace(Lines& lines, const std::string& from, const std::string& to) {
  auto it = std::find(lines.begin(), lines.end(), from);
  ASSERT_NE(it, lines.end()) << "golden has no line " << from;
  *it = to;
}

// The cast is unchecked: it relies on the model still holding the FakeDiskTest that FilledModel
// put there. The pointer is borrowed from the model, so it must not be used after diskTest is
// reset.
FakeDiskTest* Disk(ResultsModel& m) { return static_cast<FakeDiskTest*>(m.diskTest.Get()); }

class ReportTextTest : public ::testing::Test {
 protected:
  // A skip or a failed assertion here keeps the test body from running, so the tests below can
  // rely on golden_ being filled.
  void SetUp() override {
    // The locale is checked before the file is read, so another locale shows up as a skipped test
    // and not as a mismatch in separators or dates.
    if (!EnglishUs()) GTEST_SKIP() << "golden texts are written for English (United States)";
    golden_ = ReadGolden(L"report_filled.txt");
    ASSERT_FALSE(golden_.empty()) << "golden/report_filled.txt not found next to the test program";
  }
  std::string golden_;
};

TEST_F(ReportTextTest, FilledModelMatchesGoldenByteForByte) {
  ResultsModel model = FilledModel();
  FakeReportView view;
  // The report is wide text and the golden file holds bytes, so the comparison is made in UTF-8,
  // where the plus-minus sign is the two bytes C2 B1.
  EXPECT_EQ(Utf8(BuildReportText(model, view, kFilledRepeats)), golden_);
}

// The heading is written whatever the boxes say, with one blank line before it and none after it.
TEST_F(ReportTextTest, NoBoxSelectedGivesOnlyTheSummaryHeading) {
  ResultsModel model = FilledModel();
  FakeReportView view(false);
  EXPECT_EQ(BuildReportText(model, view, kFilledRepeats), L"\r\nSummary\r\n");
}

// The expected text is written out in full because a single run changes each score line of the CPU
// summary: the plus-minus piece disappears and only the mean is left.
TEST_F(ReportTextTest, OnlyCpuBoxWithOneRunHasNoSpreadPieces) {
  ResultsModel model = FilledModel();
  // R = 1: [0] mean, [1] the run, [2] the spread (0).
  for (RunVector* v : {&model.dhrys, &model.whets, &model.icpu, &model.ifpu, &model.immx}) {
    *v = {(*v)[0], (*v)[0], 0};
  }
  FakeReportView view = FakeReportView::Only({2});
  // A details heading has a blank line on both sides, while the Summary heading has one only
  // before it. Both belong to the exact match.
  const std::string expected =
      "\r\nSummary\r\n"
      "(1) 500 MHz\r\n"
      "245 MIPS (Integer operations)\r\n"
      "180 MFLOPS (Floating point operations)\r\n"
      "12 (Integer application simulation)\r\n"
      "0 (Floating point application simulation)\r\n"
      "8.5 (MMX application simulation)\r\n"
      "\r\nCPU Details\r\n\r\n"
      "CPU load: 3\r\n"
      "low MIPS: 120\r\n"
      "CPUID: x86 Family 6 Model 7 Stepping 3\r\n"
      "MMX Present: True\r\n"
      "3DNow Present: False\r\n"
      "Streaming SIMD Extensions Present: True\r\n"
      "Processor Serial Number Present & Enabled: True\r\n"
      "Processor Serial Number: 0000-0673-0000-0000-0000-0000\r\n"
      "L1 cache (KB): 32\r\n"
      "L2 cache (KB): 512\r\n"
      "Spreadsheet: 0.75\r\n";
  // The repeat count has to agree with the vectors set above: R runs take R + 2 elements, so the
  // three elements go with 1 here.
  EXPECT_EQ(Utf8(BuildReportText(model, view, 1)), expected);
}

// Each case changes the filled model or the boxes and states the report as
// the golden text with some lines removed or replaced.
struct EditCase {
  const char* name;
  // Runs before the report is built and may change the model, the boxes or both.
  std::function<void(ResultsModel&, FakeReportView&)> change;
  // Gets a fresh copy of the golden lines and turns it into the expected report. Each line that
  // the change affects has to be edited here, since the whole text is compared.
  std::function<void(Lines&)> edit;
};

TEST_F(ReportTextTest, EdgeCasesAreEditsOfTheGoldenText) {
  const EditCase cases[] = {
      {"equal runs, R = 3: plus-minus 0 (0%)",
       [](ResultsModel& m, FakeReportView&) {
         // With R = 3 the vector is the mean, three runs and the spread at index 4. A spread of 0
         // is still shown here, unlike in a report of one run.
         m.vidMPS = {55, 55, 55, 55, 0};
       },
       [](Lines& l) {
         // The literals are split after \xB1 because a hex escape takes in as many hex digits as
         // follow: "\xB11.5" would be read as the escape \xB11. The golden percentage is the
         // spread over the mean, 1.5 / 55 = 2.7%.
         Replace(l,
                 "55\xC2\xB1"
                 "1.5(2.7%) Video MPixels/s",
                 "55\xC2\xB1"
                 "0(0%) Video MPixels/s");
       }},
      {"mean 0 with a spread: no spread piece",
       [](ResultsModel& m, FakeReportView&) {
         // The spread is 2 but the mean is 0, so a percentage would need a division by zero. The
         // report then drops the whole piece and keeps the bare mean.
         m.GLMPS = {0, 1, 0, 0, 2};
       },
       [](Lines& l) {
         Replace(l,
                 "20\xC2\xB1"
                 "0.75(3.7%) OpenGL MPixels/s",
                 "0 OpenGL MPixels/s");
       }},
      {"BadApps listed", [](ResultsModel& m, FakeReportView&) { m.BadApps = L"WINAMP.EXE"; },
       [](Lines& l) {
         Replace(l, "Possible 'hog' apps running: (none)",
                 "Possible 'hog' apps running: WINAMP.EXE");
       }},
      {"bHavePSNUM 0: no serial number line",
       [](ResultsModel& m, FakeReportView&) { m.bHavePSNUM = kFalse; },
       [](Lines& l) {
         // The flag's own line stays and changes to False; only the line with the number depends
         // on the flag.
         Replace(l, "Processor Serial Number Present & Enabled: True",
                 "Processor Serial Number Present & Enabled: False");
         Remove(l, "Processor Serial Number: 0000-0673-0000-0000-0000-0000");
       }},
      {"DXVersion 500: no device scores, details kept",
       [](ResultsModel& m, FakeReportView&) { m.DXVersion = 500; },
       [](Lines& l) {
         // Below version 6 the three Direct3D scores leave the Summary together, the Null driver's
         // among them.
         Remove(l,
                "1000\xC2\xB1"
                "0(0%) Direct3D Null driver score");
         Remove(l,
                "412\xC2\xB1"
                "12(3%) Direct3D Primary driver score");
         Remove(l,
                "96\xC2\xB1"
                "4.5(4.7%) Direct3D Secondary driver score");
         // The details line prints the stored number as it is. Together with the next case this
         // puts the limit above 500 and at or below 600.
         Replace(l, "DirectX Version 700", "DirectX Version 500");
       }},
      {"DXVersion 600 is version 6: device scores stay",
       [](ResultsModel& m, FakeReportView&) { m.DXVersion = 600; },
       [](Lines& l) { Replace(l, "DirectX Version 700", "DirectX Version 600"); }},
      {"bHasSecondary 0: no secondary score",
       [](ResultsModel& m, FakeReportView&) { m.bHasSecondary = kFalse; },
       [](Lines& l) {
         Remove(l,
                "96\xC2\xB1"
                "4.5(4.7%) Direct3D Secondary driver score");
       }},
      {"video detail count 0: heading and AccOpt only",
       [](ResultsModel& m, FakeReportView&) { m.vid = DetailList{}; },
       [](Lines& l) {
         // Only the lines that come from the list go. The heading stays, so an empty list does not
         // hide the section.
         Remove(l, "Blit rate (MPixels/s): 120");
         Remove(l, "Fill rate (MPixels/s): 240");
       }},
      {"disk detail count 0: both block labels, no lines",
       [](ResultsModel& m, FakeReportView&) { m.nDiskDetails = 0; },
       [](Lines& l) {
         // The count alone decides here: the vectors in the model keep their values, yet none is
         // printed. The first pair of lines belongs to one block and the second pair to the other.
         Remove(l, "Read (MB/s): 50");
         Remove(l, "Write (MB/s): 40");
         Remove(l, "Read (MB/s): 9.5");
         Remove(l, "Write (MB/s): 7.5");
       }},
      {"count beyond the list: the missing entry's line is left out",
       [](ResultsModel& m, FakeReportView&) { m.cpu.count = 3; }, [](Lines&) {}},
      {"LastScanDate fails: only that line is left out",
       [](ResultsModel& m, FakeReportView&) { Disk(m)->failing = {L"LastScanDate"}; },
       [](Lines& l) { Remove(l, "Disk Last Scanned: 3/15/1999"); }},
      {"no disk object: both date lines left out",
       [](ResultsModel& m, FakeReportView&) { m.diskTest.Reset(); },
       [](Lines& l) {
         // Both dates are asked of the disk object, while the speed lines come from the model's
         // own vectors and therefore stay.
         Remove(l, "Disk Last Scanned: 3/15/1999");
         Remove(l, "Disk Last Optimized: 3/15/1999 12:00:00 PM");
       }},
      {"bOpenGL false: OpenGL left out of Summary and Details",
       [](ResultsModel& m, FakeReportView&) { m.bOpenGL = kFalse; },
       [](Lines& l) {
         Remove(l,
                "20\xC2\xB1"
                "0.75(3.7%) OpenGL MPixels/s");
         // The search comes after the removal above because erasing from a vector invalidates the
         // iterators behind the erased place.
         auto at = std::find(l.begin(), l.end(), "OpenGL Details");
         ASSERT_NE(at, l.end());
         l.erase(at - 1, at + 3);  // blank, heading, blank, the one detail line
       }},
      {"box 1 only: IDCPU and OSVER lines, no clock line",
       [](ResultsModel& m, FakeReportView& v) {
         m.IDCPU.clear();
         v = FakeReportView::Only({1});
       },
       [](Lines& l) {
         // Each range end is moved back by one: the blank line before System Details is kept, and
         // the one before CPU Details is left out because it belongs to the next section.
         auto details = std::find(l.begin(), l.end(), "System Details");
         auto cpu = std::find(l.begin(), l.end(), "CPU Details");
         ASSERT_TRUE(details != l.end() && cpu != l.end());
         // The second empty string is the IDCPU line: the cleared text is still written, as an
         // empty line.
         Lines kept = {"", "Summary", "", "Windows NT 6.1"};
         kept.insert(kept.end(), details - 1, cpu - 1);
         // The two iterators point into l, so it may be overwritten only after the lines have been
         // copied to kept.
         l = kept;
       }},
  };
  // Model, view and expected lines are made anew for each case, so no change carries over to the
  // next. The trace names the case in failures raised inside the edit helpers too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResultsModel model = FilledModel();
    FakeReportView view;
    c.change(model, view);
    Lines expected = CrLfLines(golden_);
    c.edit(expected);
    EXPECT_EQ(Utf8(BuildReportText(model, view, kFilledRepeats)), Join(expected));
  }
}

}  // namespace
}  // namespace korvane
