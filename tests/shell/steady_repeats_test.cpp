// /repeat:auto's rule: steady when every selected figure's spread is within
// the percentage and its runs were quiet, with the reason either way.
#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_form_view.h"
#include "report/steady_repeats.h"
#include "run/figure_gauge.h"

namespace korvane {
namespace {

class Processors15 final : public IBusyCounters {
 public:
  bool Read(BusyTimes&) override { return false; }
  int Processors() override { return 15; }
};

TEST(SteadyRepeatsTest, SpreadWithinThePercentageAndQuietRuns) {
  const struct {
    const char* name;
    float ifpuRun3;   // the others run 100, 100, 100
    double loadRun2;  // of every figure's run 2; the other runs 0.1
    int runs;
    bool steady;
    std::wstring why;
  } cases[] = {
      {"steady", 102, 0.1, 3, true,
       L"Steady after 3 repeats: every figure's spread at most 2.0 % and its runs quiet"},
      {"one figure spreads", 106, 0.1, 3, false,
       L"Not steady after 3 repeats: ifpu spread 3.4 % (at most 2.0 %)"},
      {"a busy repeat", 100, 2.5, 3, false,
       L"Not steady after 3 repeats: CPU test measured while other programs kept 2.5 of 15 "
       L"processors busy: figures may read low"},
      {"both", 106, 2.5, 3, false,
       L"Not steady after 3 repeats: ifpu spread 3.4 % (at most 2.0 %); CPU test measured while "
       L"other programs kept 2.5 of 15 processors busy: figures may read low"},
      {"one repeat", 100, 0.1, 1, false, L"Not steady after 1 repeat: one repeat has no spread"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Processors15 counters;
    ResultsModel model;
    model.busyCounters = &counters;
    // Sized for 9 repeats and not averaged yet, as during a Go.
    for (FigureField f : {&ResultsModel::dhrys, &ResultsModel::whets, &ResultsModel::icpu,
                          &ResultsModel::ifpu, &ResultsModel::immx}) {
      model.*f = RunVector(11, 0.0f);
      for (int r = 1; r <= 3; ++r) {
        (model.*f)[r] = 100;
        KeepLoad(model, f, r, r == 2 ? c.loadRun2 : 0.1);
      }
    }
    model.ifpu[3] = c.ifpuRun3;
    fakes::FakeFormView view;
    view.SelectAreas({2});
    const SteadyVerdict v = JudgeSteady(model, view, c.runs, 2);
    EXPECT_EQ(v.steady, c.steady);
    EXPECT_EQ(v.why, c.why);
  }
}

}  // namespace
}  // namespace korvane
