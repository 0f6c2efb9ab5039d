// Submissions read from the program's own pages (hand-written golden files),
// those pages edited, and forms no page of the program can be.
#include <gtest/gtest.h>

#include "intake/checksum.h"
#include "page_fields.h"
#include "intake/submission.h"

namespace korvane_server {
namespace {

// Takes the list by value, so a caller can hand in its own fields and still compare against them
// afterwards, as the first test does with the field count.
std::variant<Submission, Refusal> Read(std::vector<FormField> fields) {
  return ReadSubmission(std::move(fields), kDefaultChecksumMask);
}

TEST(Submission, ProgramPagesAreAcceptedWithTheirFiguresAndFacts) {
  const auto fields = ReadPageFields(GoldenPage("page_default.html"));
  const auto read = Read(fields);
  // The text after << is evaluated only when the assertion fails, which is when a Refusal is held,
  // so the std::get there does not throw on the passing path. The assertion also ends the test on
  // failure, before the std::get<Submission> below could throw.
  ASSERT_TRUE(std::holds_alternative<Submission>(read)) << std::get<Refusal>(read).problem;
  const Submission& s = std::get<Submission>(read);
  // Equal counts show that reading neither dropped nor added a field, including those that are
  // neither figures nor facts.
  EXPECT_EQ(s.fields.size(), fields.size());
  // Figures are compared with no tolerance, so the text of 33.3 must parse to the same value as
  // the literal.
  EXPECT_EQ(s.figures[0], 245.5);         // dhrys
  EXPECT_EQ(s.figures[1], 120.25);        // whets
  EXPECT_EQ(s.figures[2], 33.3);          // vidMPS
  EXPECT_EQ(s.figures[3], std::nullopt);  // Direct3D measured 0: not a figure
  EXPECT_EQ(s.figures[7], 25.25);         // uncachedSpeed
  EXPECT_EQ(s.facts.cpuName, "Fake CPU 500");
  EXPECT_EQ(s.facts.videoBoard, "Fake Video Board");
  EXPECT_EQ(s.facts.clockMhz, 500);
  EXPECT_EQ(s.facts.ramMb, 4096);
  EXPECT_EQ(s.checksum, "4B562470");

  // No box selected: the page carries its time stamp, location and checksum only.
  const auto bare = Read(ReadPageFields(GoldenPage("page_no_box.html")));
  ASSERT_TRUE(std::holds_alternative<Submission>(bare)) << std::get<Refusal>(bare).problem;
  // A figure whose area was not run must be empty rather than 0.
  for (const auto& figure : std::get<Submission>(bare).figures) EXPECT_EQ(figure, std::nullopt);
}

// Each edit changes one field and leaves the rest of the page alone, so the page and its checksum
// no longer agree. The last row does it from the other side: the fields stay and the checksum goes
// from 4B562470 to 4B562471.
TEST(Submission, APageEditedInAChecksummedFieldIsRefused) {
  const struct {
    const char* field;
    const char* value;
  } edits[] = {{"dhrys", "345.5"},
               {"IDCPU", "Fake CPU 600"},
               {"ClockSpeed", "501"},
               {"MemAccessSpeed", "9812.5"},
               {"checksum", "4B562471"}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.field);
    // The page is read again for each row; otherwise the edits would pile up and a later row could
    // be refused because of an earlier one.
    auto fields = ReadPageFields(GoldenPage("page_default.html"));
    SetField(fields, e.field, e.value);
    const auto read = Read(fields);
    ASSERT_TRUE(std::holds_alternative<Refusal>(read));
    // 422 answers a well-formed page whose contents do not hold; a form that no page can be gets
    // 400, as the last test checks.
    EXPECT_EQ(std::get<Refusal>(read).status, 422);
  }
  // The same page checked against another mask.
  const auto other = ReadSubmission(ReadPageFields(GoldenPage("page_default.html")), 0x1234);
  EXPECT_TRUE(std::holds_alternative<Refusal>(other));
}

// Pages made by hand with the program's rules (a matching checksum) but
// figures no machine measures.
// A later Go with fewer areas: its checksum holds facts of an earlier Go
// that its page leaves out. Such a page is kept, marked; one that provably
// does not match is still refused.
TEST(Submission, ANarrowerSecondGoIsAcceptedAsNotVerifiableAndAForgedOneRefused) {
  // `ran` lists the areas of the later Go by number, from 1 for system to 7 for disk. The row {1,
  // 2, 3, 6} leaves out 4, 5 and 7 and is still verifiable, so leaving out an area does not by
  // itself make a page unverifiable.
  const struct {
    const char* name;
    std::vector<int> ran;
    const char* field;  // edited to `value` when set
    const char* value;
    int status;  // 0: accepted
    // Compared for accepted rows only; in a row with a status the value has no effect.
    bool verifiable;
  } cases[] = {
      {"memory only", {6}, nullptr, nullptr, 0, false},
      {"all but the system area", {2, 3, 4, 5, 6, 7}, nullptr, nullptr, 0, false},
      {"only the video area left out", {1, 2, 4, 5, 6, 7}, nullptr, nullptr, 0, false},
      // Every fact the checksum reads is on the page: it is checked exactly.
      {"system, CPU, video and memory", {1, 2, 3, 6}, nullptr, nullptr, 0, true},
      {"memory only, its figure raised by 5,000,000",
       {6},
       "MemAccessSpeed",
       "5000812.5",
       422,
       false},
      {"memory only, checksum of another page", {6}, "checksum", "1234ABCD", 422, false},
      // An area left out whose facts the checksum does not read opens nothing.
      {"CPU figure edited, disk left out", {1, 2, 3, 4, 5, 6}, "dhrys", "246.5", 422, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = NarrowerSecondGo(c.ran);
    // The edit comes after the page is built and the page is not signed again, so the checksum
    // still belongs to the unedited values.
    if (c.field != nullptr) SetField(page, c.field, c.value);
    const auto read = Read(page);
    if (c.status != 0) {
      ASSERT_TRUE(std::holds_alternative<Refusal>(read));
      EXPECT_EQ(std::get<Refusal>(read).status, c.status);
      // A Refusal has no verifiable flag to compare, and std::get<Submission> on it would throw.
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Submission>(read)) << std::get<Refusal>(read).problem;
    EXPECT_EQ(std::get<Submission>(read).verifiable, c.verifiable);
  }
  // The program's own pages check out exactly.
  EXPECT_TRUE(
      std::get<Submission>(Read(ReadPageFields(GoldenPage("page_default.html")))).verifiable);
  // The page without any box carries hardly more than its checksum, yet it counts as verifiable,
  // unlike the memory-only page above.
  EXPECT_TRUE(
      std::get<Submission>(Read(ReadPageFields(GoldenPage("page_no_box.html")))).verifiable);
}

TEST(Submission, FiguresAndFactsThatCannotBeTrueAreRefusedNamingTheRange) {
  // `problem` is searched for as a part of the refusal's text, so some rows give just its
  // beginning. The whets row sits close to the limit: 1.000001E+08 is 100000100, which is 100
  // above the ceiling.
  const struct {
    const char* field;
    const char* value;
    const char* problem;
  } cases[] = {
      {"dhrys", "1E+30", "\"dhrys\" holds \"1E+30\", outside its range 0 to 100000000 MIPS"},
      {"whets", "1.000001E+08",
       "\"whets\" holds \"1.000001E+08\", outside its range 0 to 100000000"},
      {"MemAccessSpeed", "-812.5", "\"MemAccessSpeed\" holds \"-812.5\", outside its range 0 to"},
      {"ClockSpeed", "-500", "\"ClockSpeed\" holds \"-500\", outside its range 0 to 20000 MHz"},
      {"NumberOfCpus", "-2", "\"NumberOfCpus\" holds \"-2\", outside its range 0 to 4096"},
      {"InstalledRAM", "-4096",
       "\"InstalledRAM\" holds \"-4096\", outside its range 0 to 32767 MB"},
      {"vidw", "-1024", "\"vidw\" holds \"-1024\""},
      {"vidbpp", "128", "\"vidbpp\" holds \"128\", outside its range 0 to 64"},
      {"TotalSpace", "-1", "\"TotalSpace\" holds \"-1\""},
      {"bOpenGL", "False", "\"GLMPS\" holds \"12.5\", but \"bOpenGL\" is False"},
      {"bDirect3D", "False", "\"DDMPS\" holds \"3.5\", but \"bDirect3D\" is False"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    auto fields = ReadPageFields(GoldenPage("page_default.html"));
    // Both figures are made non-zero so that the rows setting bOpenGL or bDirect3D to False
    // contradict them. A 0 beside False is no contradiction, as the edge page below shows.
    SetField(fields, "GLMPS", "12.5");
    SetField(fields, "DDMPS", "3.5");
    SetField(fields, c.field, c.value);
    // Signing after the last edit makes the checksum match again, so the refusal has to come from
    // the range or flag check. A checksum mismatch would answer 422 as well, which is why the
    // problem text is compared too.
    ASSERT_TRUE(Sign(fields));
    const auto read = Read(fields);
    ASSERT_TRUE(std::holds_alternative<Refusal>(read));
    EXPECT_EQ(std::get<Refusal>(read).status, 422);
    EXPECT_NE(std::get<Refusal>(read).problem.find(c.problem), std::string::npos)
        << std::get<Refusal>(read).problem;
  }
  // What can be true: figures at their ceilings, facts of 0 (not read), an
  // area whose library is missing measuring 0.
  auto edge = ReadPageFields(GoldenPage("page_default.html"));
  // All the edits go into one page, so a single value wrongly refused fails the test. Together
  // with the whets row above, dhrys at 1E+08 shows that a ceiling itself is allowed. The first
  // element spells out std::pair because the list's type is deduced from it; the bare braces after
  // it could not supply one.
  for (const auto& [field, value] : {std::pair{"dhrys", "1E+08"},
                                     {"uncachedSpeed", "1E+07"},
                                     {"ClockSpeed", "0"},
                                     {"NumberOfCpus", "0"},
                                     {"InstalledRAM", "32767"},
                                     {"bOpenGL", "False"},
                                     {"GLMPS", "0"}}) {
    SetField(edge, field, value);
  }
  // Signed once, after the whole loop, since a checksummed field changed later would break the
  // match.
  ASSERT_TRUE(Sign(edge));
  const auto read = Read(edge);
  EXPECT_TRUE(std::holds_alternative<Submission>(read)) << std::get<Refusal>(read).problem;
}

TEST(Submission, FormsNoPageCanBeAreRefusedNamingTheProblem) {
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas in the rows must not capture anything; their auto
    // parameter becomes the vector type on conversion. The row that drops the checksum uses
    // pop_back and so relies on the checksum being the page's last field.
    void (*change)(std::vector<FormField>&);
    const char* problem;
  } cases[] = {
      {"unknown field",
       [](auto& f) {
         f.push_back({"dhrys2", "1"});
       },
       "unknown field \"dhrys2\""},
      {"number that is not one", [](auto& f) { SetField(f, "dhrys", "fast"); },
       "\"dhrys\" does not hold a number"},
      {"16-bit field out of range", [](auto& f) { SetField(f, "ClockSpeed", "40000"); },
       "\"ClockSpeed\" does not hold a 16-bit whole number"},
      {"flag in other words", [](auto& f) { SetField(f, "bOpenGL", "Yes"); },
       "\"bOpenGL\" does not hold True or False"},
      {"checksum not hex", [](auto& f) { SetField(f, "checksum", "4B56247G"); },
       "\"checksum\" does not hold a hexadecimal"},
      {"checksum missing", [](auto& f) { f.pop_back(); }, "lacks the field \"checksum\""},
      {"checksummed field of a written group missing",
       [](auto& f) {
         // Erasing invalidates the iterator, so the loop has to stop right after it.
         for (auto it = f.begin(); it != f.end(); ++it) {
           if (it->name == "IDCPU") {
             f.erase(it);
             break;
           }
         }
       },
       "lacks the field \"IDCPU\""},
      {"single field twice",
       [](auto& f) {
         // The golden page already holds whets once, so this makes two.
         f.push_back({"whets", "1"});
       },
       "\"whets\" occurs more than 1 time"},
      {"detail list longer than the page writes",
       [](auto& f) {
         // Ten more entries exceed the limit of nine however many the page already has.
         for (int i = 0; i < 10; ++i) f.push_back({"vidDetails", "1"});
       },
       "\"vidDetails\" occurs more than 9 times"},
      {"button of another form", [](auto& f) { SetField(f, "Action", "Delete"); },
       "\"Action\" does not hold Analyze"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fields = ReadPageFields(GoldenPage("page_default.html"));
    c.change(fields);
    const auto read = Read(fields);
    ASSERT_TRUE(std::holds_alternative<Refusal>(read));
    // The changed pages are not signed again, so a 400 here also shows that the form is judged
    // before the checksum. ClockSpeed marks the border between the two statuses: 40000 does not
    // fit 16 bits and gets 400, while a signed -500 fits but is out of range and gets 422.
    EXPECT_EQ(std::get<Refusal>(read).status, 400);
    EXPECT_NE(std::get<Refusal>(read).problem.find(c.problem), std::string::npos)
        << std::get<Refusal>(read).problem;
  }
}

}  // namespace
}  // namespace korvane_server
