// What /run makes of a Go: which areas measured, the JSON and CSV texts,
// the numbers' form, and the notices the test modules wrote down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_form_view.h"
#include "run/module_notices.h"
#include "platform/component_version.h"
#include "report/run_results.h"

namespace korvane {
namespace {

// A Go of R = 2 whose every figure is measured; the cases change one thing.
ResultsModel MeasuredModel() {
  ResultsModel m;
  // Each figure holds the mean, run 1, run 2 and the spread: (243.2 + 248.2) / 2 = 245.7. The JSON
  // and CSV test expects them in these roles.
  for (RunVector* v :
       {&m.dhrys, &m.whets, &m.icpu, &m.ifpu, &m.immx, &m.vidMPS, &m.GLMPS, &m.DDMPS,
        &m.ADDNullScore, &m.ADDPrimaryScore, &m.ADDSecondaryScore, &m.MemAccessSpeed,
        &m.MemReadSpeed, &m.MemWriteSpeed, &m.MemCopySpeed, &m.cachedSpeed, &m.uncachedSpeed}) {
    *v = {245.7f, 243.2f, 248.2f, 3.5f};
  }
  m.OSVER = L"Windows 98 4.10";
  m.bOpenGL = m.bDirect3D = kTrue;
  m.DXVersion = 700;
  return m;
}

TEST(RunResultsTest, AnAreaMeasuresWhenEveryFigureItReportsIsAboveZero) {
  // failed and figures are separate expectations: a figure of 0 or below is named in failed and
  // still listed in figures, while without Direct3D DDMPS is named as failed and no figure is
  // listed.
  const struct {
    const char* name;
    void (*change)(ResultsModel&);
    int area;
    std::vector<std::wstring> failed;
    std::vector<std::wstring> figures;  // of that area, as reported
  } cases[] = {
      {"all measured",
       [](ResultsModel&) {},
       5,
       {},
       {L"DDMPS", L"ADDNullScore", L"ADDPrimaryScore"}},
      {"no null device",
       [](ResultsModel& m) {
         m.ADDNullScore = {0, 0, 0, 0};
       },
       5,
       {L"ADDNullScore"},
       {L"DDMPS", L"ADDNullScore", L"ADDPrimaryScore"}},
      {"a second adapter counts when present",
       [](ResultsModel& m) {
         // The secondary score that MeasuredModel fills in isn't reported until this flag is set,
         // so the case needs both changes: the flag brings the figure in and -1 makes it fail.
         m.bHasSecondary = kTrue;
         m.ADDSecondaryScore = {-1, -1, -1, 0};
       },
       5,
       {L"ADDSecondaryScore"},
       {L"DDMPS", L"ADDNullScore", L"ADDPrimaryScore", L"ADDSecondaryScore"}},
      {"below DirectX 6 only the rate",
       [](ResultsModel& m) { m.DXVersion = 500; },
       5,
       {},
       {L"DDMPS"}},
      {"no d3dim.dll", [](ResultsModel& m) { m.bDirect3D = kFalse; }, 5, {L"DDMPS"}, {}},
      {"no system facts", [](ResultsModel& m) { m.OSVER.clear(); }, 1, {}, {}},
      {"one disk figure 0",
       [](ResultsModel& m) {
         m.uncachedSpeed = {0, 0, 0, 0};
       },
       7,
       {L"uncachedSpeed"},
       {L"cachedSpeed", L"uncachedSpeed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResultsModel model = MeasuredModel();
    c.change(model);
    fakes::FakeFormView view;
    view.SelectAreas({c.area});
    const RunResults results = CollectRunResults(model, RequestFromControls(view));
    ASSERT_EQ(results.areas.size(), 1u);
    EXPECT_EQ(results.areas[0].failed, c.failed);
    // Area 1 names no figures, so an empty failed list can't show that it went wrong; with OSVER
    // empty it must count as not measured all the same.
    const bool systemWithoutFacts = c.area == 1 && model.OSVER.empty();
    EXPECT_EQ(results.areas[0].measured, c.failed.empty() && !systemWithoutFacts);
    EXPECT_EQ(results.ExitCode(), results.areas[0].measured ? 0 : 1);
    std::vector<std::wstring> figures;
    for (const FigureRow& f : results.figures) figures.push_back(f.name);
    EXPECT_EQ(figures, c.figures);
  }
}

TEST(RunResultsTest, JsonAndCsvCarryMeanSpreadRunsDetailsAndFacts) {
  ResultsModel model = MeasuredModel();
  // The quotes and the backslash need different handling in the two texts: JSON puts a backslash
  // before each of them, CSV doubles the quotes and leaves the backslash single.
  model.IDCPU = L"Pentium \"III\"\\500";
  model.bHaveMMX = kTrue;
  model.cpu = DetailList{1, {12.5f}, {L"Loop, unrolled"}};
  fakes::FakeFormView view;
  view.SelectAreas({2});
  view.spinner = 2;
  RunResults results = CollectRunResults(model, RequestFromControls(view));
  results.notices = {Notice{L"KVDD", L"Window creation failed\n\tnow"}};
  results.started = L"2026-12-19T00:41:57";
  results.timeZone = L"+01:00";
  results.components = {{L"KV98", ComponentVersion{L"C:\\k\\KV98.dll", L"1.0.42.0"}}};
  // Index 2 is the selected area. The JSON text rounds to three decimals: 12.34567 becomes 12.346.
  results.areaSeconds[2] = 12.34567;
  // Added to the model after the results were collected and still expected in both texts, so
  // RunJson and RunCsv must take the details from the model they are given. The unit comes from
  // the last brackets: ms, not coding and sort.
  model.icpuDetail = DetailList{1, {3.5f}, {L"Integer (coding and sort) time (ms)"}};
  const std::string json = RunJson(results, model);
  const std::string csv = RunCsv(results, model);

  for (const char* piece :
       {"\"repeats\": 2,", "\"exitCode\": 0,",
        "{\"name\": \"dhrys\", \"unit\": \"MIPS (Integer operations)\", \"mean\": 245.7, "
        "\"spread\": 3.5, \"runs\": [243.2, 248.2],",
        "\"IDCPU\": \"Pentium \\\"III\\\"\\\\500\"", "\"bHaveMMX\": true",
        "{\"list\": \"cpuDetails\", \"description\": \"Loop, unrolled\", \"value\": 12.5, "
        "\"unit\": \"\"}",
        "\"description\": \"Integer (coding and sort) time (ms)\", \"value\": 3.5, \"unit\": "
        "\"ms\"}",
        "\"program\": {\"name\": \"Korvane\", \"version\": \"1.0.42\"}",
        "{\"name\": \"KV98\", \"file\": \"C:\\\\k\\\\KV98.dll\", \"version\": \"1.0.42.0\"}",
        "\"timeZone\": \"+01:00\",", "\"secondsPerRepeat\": 12.346,",
        "{\"caption\": \"KVDD\", \"text\": \"Window creation failed\\n\\tnow\"}"}) {
    EXPECT_NE(json.find(piece), std::string::npos) << piece;
  }
  // Every row as wide as the header; the run's start and exit code on each.
  for (const char* piece :
       {"kind,area,name,unit,mean,spread,run1,run2,otherLoad,quiet,detailUnit,started,exitCode\r\n",
        "figure,cpu,dhrys,MIPS (Integer operations),245.7,3.5,243.2,248.2,,false,,"
        "2026-12-19T00:41:57,0\r\n",
        "detail,cpu,cpuDetails,\"Loop, unrolled\",12.5,,,,,,,2026-12-19T00:41:57,0\r\n",
        "detail,cpu,icpuDetails,Integer (coding and sort) time "
        "(ms),3.5,,,,,,ms,2026-12-19T00:41:57,"
        "0\r\n",
        "fact,cpu,IDCPU,,\"Pentium \"\"III\"\"\\500\",,,,,,,2026-12-19T00:41:57,0\r\n"}) {
    // A detail row puts its description under unit, its value under mean and its own unit under
    // detailUnit; a fact puts its value under mean. The empty fields keep each row at 13 columns.
    EXPECT_NE(csv.find(piece), std::string::npos) << piece;
  }
}

TEST(RunResultsTest, NumbersReadBackAsTheSameValueWithAPoint) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{245.7f, "245.7"}, {0, "0"},        {57565.992f, "57565.992"},
               {1e-7f, "1e-07"},  {0.1, "0.1"},    {2.0 / 3.0, "0.6666666666666666"},
               {-2, "-2"},        {1.0 / 0.0, "0"}};
  // A float widened to double isn't exactly 245.7, yet it must print as 245.7, with no digits
  // beyond what a float needs; 2.0 / 3.0 is no float value and keeps 16 digits. Infinity, from 1.0
  // / 0.0, is written as 0; JSON has no number for it.
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.text;
}

TEST(RunResultsTest, NoticeLinesAreReadBackUnescaped) {
  // A backslash with n or t and a doubled backslash are escapes inside a notice, while a real tab
  // ends the caption and a real line end ends the notice. The blank line yields no notice, and the
  // last notice counts without a line end.
  const std::vector<Notice> notices =
      ParseNotices("Direct3D Workload\tCould not find\\n\\nany\\tC:\\\\x\r\n\r\nKVDD\tcut sh");
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].caption, L"Direct3D Workload");
  EXPECT_EQ(notices[0].text, L"Could not find\n\nany\tC:\\x");
  EXPECT_EQ(notices[1].caption, L"KVDD");
  EXPECT_EQ(notices[1].text, L"cut sh");
}

}  // namespace
}  // namespace korvane
