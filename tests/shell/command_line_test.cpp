// korvane.exe's arguments: the modes, the area list, the repeat count and
// the files, and every kind of bad argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/command_line.h"

namespace korvane {
namespace {

using Mode = CommandLine::Mode;

// Each row goes through ParseCommandLine as a ready list of arguments, so no quoting or splitting
// is tested here: the json path with a space in it is a single element. The rows fix that switches
// work with a slash or a dash, in any letter case and in any order around /run, and that what is
// not given falls back to all seven areas, 3 repeats and empty file names.
TEST(CommandLineTest, ModesAndValues) {
  const struct {
    const char* name;
    std::vector<std::wstring> args;
    Mode mode;
    std::wstring areas;  // area k listed as its digit
    int repeat;
    std::wstring json, csv;
  } cases[] = {
      {"no arguments: the window", {}, Mode::Window, L"", 3, L"", L""},
      {"/run alone: all areas, 3 repeats", {L"/run"}, Mode::Run, L"1234567", 3, L"", L""},
      {"everything, any case, dashes too",
       {L"-RUN", L"/Tests:CPU,memory", L"/repeat:2", L"/json:C:\\out dir\\a.json", L"/csv:b.csv"},
       Mode::Run,
       L"26",
       2,
       L"C:\\out dir\\a.json",
       L"b.csv"},
      {"options before /run",
       {L"/repeat:9", L"/tests:disk,system", L"/run"},
       Mode::Run,
       L"17",
       9,
       L"",
       L""},
      {"/history", {L"/history"}, Mode::History, L"1234567", 3, L"", L""},
      {"/? wins over the rest", {L"/run", L"/?"}, Mode::Usage, L"", 3, L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.mode, c.mode);
    // Window and Usage rows stop after the mode check, so the areas, repeat and file values
    // written in them are never compared.
    if (c.mode != Mode::Run && c.mode != Mode::History) continue;
    std::wstring areas;
    for (const AreaRow& row : Areas()) {
      // Builds one digit per selected area, in the order of Areas() and not in the order typed, so
      // L"1234567" also needs Areas() to go by rising box number. A box above 9 would not give a
      // digit.
      if (parsed.areas.Selected(row.area)) areas += static_cast<wchar_t>(L'0' + BoxOf(row.area));
    }
    EXPECT_EQ(areas, c.areas);
    EXPECT_EQ(parsed.repeat, c.repeat);
    EXPECT_EQ(parsed.json, c.json);
    EXPECT_EQ(parsed.csv, c.csv);
  }
}

// With auto, repeat holds the upper limit 9 and steadyPercent the threshold, 2 when none is given.
// A comma works as the decimal sign: auto:1,5 gives 1.5. In the last row /repeat:4 turns auto off,
// yet the 3 from the earlier argument stays in steadyPercent.
TEST(CommandLineTest, RepeatAutoRunsUpToNineUntilSteady) {
  const struct {
    std::vector<std::wstring> args;
    bool repeatAuto;
    int repeat;
    double percent;
  } cases[] = {
      {{L"/run", L"/repeat:auto"}, true, 9, 2},
      {{L"/run", L"/repeat:AUTO:0.5"}, true, 9, 0.5},
      {{L"/run", L"/repeat:auto:1,5"}, true, 9, 1.5},
      {{L"/run", L"/repeat:auto:3", L"/repeat:4"}, false, 4, 3},  // the last one counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine parsed = ParseCommandLine(c.args);
    // A rejected row ends the whole test here, with the parser's own error in the message, since
    // the values below mean nothing without Mode::Run.
    ASSERT_EQ(parsed.mode, Mode::Run) << parsed.error.c_str();
    EXPECT_EQ(parsed.repeatAuto, c.repeatAuto);
    EXPECT_EQ(parsed.repeat, c.repeat);
    EXPECT_DOUBLE_EQ(parsed.steadyPercent, c.percent);
  }
}

// Messages are compared whole, so rewording one means changing its rows. A bad value is quoted as
// typed after the first colon: /repeat:auto:101 reports auto:101, and one wrong name reports the
// entire list. An empty /tests: is a bad list, while an empty /json: is an unknown argument.
TEST(CommandLineTest, BadArgumentsSayWhat) {
  const struct {
    std::vector<std::wstring> args;
    std::wstring error;
  } cases[] = {
      {{L"/run", L"/repeat:0"},
       L"The repeat count must be 1 to 9, or auto[:P] with P a percentage: 0"},
      {{L"/run", L"/repeat:10"},
       L"The repeat count must be 1 to 9, or auto[:P] with P a percentage: 10"},
      {{L"/run", L"/repeat"}, L"Unknown argument: /repeat"},
      {{L"/run", L"/repeat:auto:0"},
       L"The repeat count must be 1 to 9, or auto[:P] with P a percentage: auto:0"},
      {{L"/run", L"/repeat:auto:101"},
       L"The repeat count must be 1 to 9, or auto[:P] with P a percentage: auto:101"},
      {{L"/run", L"/repeat:auto:"},
       L"The repeat count must be 1 to 9, or auto[:P] with P a percentage: auto:"},
      {{L"/run", L"/repeat:auto:2%"},
       L"The repeat count must be 1 to 9, or auto[:P] with P a percentage: auto:2%"},
      {{L"/run", L"/tests:cpu,floppy"}, L"Unknown test list: cpu,floppy"},
      {{L"/run", L"/tests:"}, L"Unknown test list: "},
      {{L"/run", L"/tests:cpu,"}, L"Unknown test list: cpu,"},
      {{L"/run", L"/json:"}, L"Unknown argument: /json:"},
      {{L"/json:x.json"}, L"/tests, /repeat, /json, /csv and /upload need /run"},
      {{L"/run", L"/history"}, L"/run and /history cannot go together"},
      {{L"/history", L"/repeat:2"}, L"/history takes no other argument"},
      {{L"run"}, L"Unknown argument: run"},
      {{L"/run:now"}, L"Unknown argument: /run:now"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const CommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.mode, Mode::Bad);
    EXPECT_EQ(parsed.error, c.error);
  }
  EXPECT_NE(UsageText().find(L"Exit codes of /run"), std::wstring::npos);
}

}  // namespace
}  // namespace korvane
