// The overall Korvane score: each headline figure as a ratio to a fixed
// reference machine, the ratios of an area combined by their geometric
// mean, the areas by a weighted geometric mean over those the Go measured.
// The reference machine scores exactly kReferenceScore, a machine twice as
// fast in every figure twice that; the reference never changes, so scores
// of results stored years apart stay comparable.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "intake/submission_types.h"

namespace korvane_server {

constexpr double kReferenceScore = 1000;

struct AreaInfo {
  std::string_view name;
  double weight;              // the weights add up to 1
  std::string_view key;       // its sub-score's name in addresses: "score_" and this
  std::string_view subLabel;  // its sub-score's label
};
const std::array<AreaInfo, kAreaCount>& Areas();

// The reference machine's value of each headline figure (Figures() order).
const std::array<double, kFigureCount>& ReferenceFigures();

struct Score {
  std::optional<double> overall;  // none when no area measured anything
  std::array<std::optional<double>, kAreaCount> areas;
  int areasMeasured = 0;
  // Every area measured: only such a score is ranked. One of fewer areas
  // weighs only those, so a Go of memory and disk alone would rank above
  // any machine that ran everything.
  bool full = false;
};

// From the figures a result holds; an area counts when it measured at least
// one of its figures, and scores over those it measured. A figure that does
// not apply on a machine (a device score of -3, no second adapter) leaves
// its area measured by the others.
Score ScoreOf(const std::array<std::optional<double>, kFigureCount>& figures);

// What pages, lists and the store rank: the headline figures, the score
// and each area's sub-score.
constexpr int kScoreMeasure = kFigureCount;
constexpr int kFirstAreaMeasure = kScoreMeasure + 1;
constexpr int kMeasureCount = kFirstAreaMeasure + kAreaCount;
constexpr int AreaMeasure(Area area) { return kFirstAreaMeasure + static_cast<int>(area); }
using Measures = std::array<std::optional<double>, kMeasureCount>;
// The figures it measured, the score of a full Go and the sub-score of
// each area it measured. A partial Go's score is shown on its page but is
// no measure, so it enters no standing, ranking or sort by score; its
// sub-scores are, each among the Gos that measured that area.
Measures MeasuresOf(const Submission& submission);

// The name a measure goes by in addresses and exports: the figure's form
// field, "score", or "score_" and the area's key ("score_cpu").
std::string_view MeasureKey(int measure);
std::string_view MeasureLabel(int measure);
std::string_view MeasureUnit(int measure);  // empty for scores
// The area of a sub-score; none for a figure or the score.
std::optional<Area> AreaOfMeasure(int measure);

// The sub-score of an area of one figure (Video(2D), OpenGL, Memory) is
// that figure times `scale` (the reference score over the figure's
// reference): it ranks exactly as the figure does, so the store keeps no
// rows of its own for it and answers it from the figure's, its values
// times `scale`. None for any other measure.
struct MeasureAlias {
  int figure;
  double scale;
};
std::optional<MeasureAlias> AliasOf(int measure);
// The measure named `key` in an address; none for an unknown name.
std::optional<int> MeasureByKey(std::string_view key);
// Measures in the order the pages show them: the score, then area by area
// as the program's Summary lists them its sub-score and its figures.
const std::array<int, kMeasureCount>& MeasureOrder();

}  // namespace korvane_server
