// The reference machine and the weights; see score.h and the README's table.
#include "store/score.h"

#include <cmath>

namespace korvane_server {
namespace {

// Turns a result's figures into scores and gives every measure its number, key, label, unit and
// display order. ScoreOf works on logarithms of ratios to the reference and MeasuresOf lays its
// answer out as measures, while the lookups below name those measures. Numbers run figures first,
// then the overall score, then one sub-score per area. The tables are read by position, kAreas by
// the integer value of Area and kReference by figure index, so reordering rows changes scores.
const std::array<AreaInfo, kAreaCount> kAreas = {{
    {"CPU", 0.30, "score_cpu", "CPU sub-score"},
    {"Video(2D)", 0.10, "score_video2d", "Video(2D) sub-score"},
    {"OpenGL", 0.15, "score_opengl", "OpenGL sub-score"},
    {"Direct3D", 0.15, "score_direct3d", "Direct3D sub-score"},
    {"Memory", 0.15, "score_memory", "Memory sub-score"},
    {"Disk", 0.15, "score_disk", "Disk sub-score"},
}};

// A typical machine of the program's day, in Figures() order.
const std::array<double, kFigureCount> kReference = {
    400,  // dhrys, MIPS
    200,  // whets, MFLOPS
    50,   // vidMPS, MPixels/s
    20,   // DDMPS, MPixels/s
    20,   // GLMPS, MPixels/s
    500,  // MemAccessSpeed, MB/s
    100,  // cachedSpeed, MB/s
    20,   // uncachedSpeed, MB/s
    100,  // icpu
    100,  // ifpu
    100,  // immx
    100,  // ADDNullScore
    100,  // ADDPrimaryScore
    100,  // ADDSecondaryScore
};

// Holds each measure number exactly once, or a page would drop or repeat a column; bare numbers
// are figure indexes.
constexpr int kCpu = AreaMeasure(Area::kCpu), kVideo = AreaMeasure(Area::kVideo2d),
              kGl = AreaMeasure(Area::kOpenGl), kD3d = AreaMeasure(Area::kDirect3d),
              kMemory = AreaMeasure(Area::kMemory), kDisk = AreaMeasure(Area::kDisk);
// clang-format off
const std::array<int, kMeasureCount> kOrder = {
    kScoreMeasure,
    kCpu, 0, 1, 8, 9, 10,
    kVideo, 2,
    kGl, 4,
    kD3d, 3, 11, 12, 13,
    kMemory, 5,
    kDisk, 6, 7};
// clang-format on

}  // namespace

const std::array<AreaInfo, kAreaCount>& Areas() { return kAreas; }
const std::array<double, kFigureCount>& ReferenceFigures() { return kReference; }

Score ScoreOf(const std::array<std::optional<double>, kFigureCount>& figures) {
  // Sums of logarithms: the reference gives log 1 = 0 everywhere, and so
  // exactly kReferenceScore.
  std::array<double, kAreaCount> logSum{};
  std::array<int, kAreaCount> measured{};
  for (int i = 0; i < kFigureCount; ++i) {
    const auto& v = figures[static_cast<std::size_t>(i)];
    // Written as a negation so that NaN fails too; zero and negatives have no usable logarithm,
    // and a skipped figure doesn't count in its area's mean.
    if (!v || !(*v > 0) || !std::isfinite(*v)) continue;
    const auto a = static_cast<std::size_t>(Figures()[static_cast<std::size_t>(i)].area);
    logSum[a] += std::log(*v / kReference[static_cast<std::size_t>(i)]);
    ++measured[a];
  }
  Score score;
  double weighted = 0;
  double weights = 0;
  for (std::size_t a = 0; a < kAreaCount; ++a) {
    if (measured[a] == 0) continue;
    // The mean of logs is the geometric mean: dhrys 800 and whets 100 are ratios 2 and 0.5, which
    // cancel to an area score of 1000.
    const double areaLog = logSum[a] / measured[a];
    score.areas[a] = kReferenceScore * std::exp(areaLog);
    weighted += kAreas[a].weight * areaLog;
    weights += kAreas[a].weight;
    ++score.areasMeasured;
  }
  // Dividing by the weights present rescales a partial Go: CPU at 2000 and Memory at 1000 alone
  // give 1000 * 2^(0.30 / 0.45), about 1587. With nothing measured it stays empty, avoiding 0 / 0.
  if (weights > 0) score.overall = kReferenceScore * std::exp(weighted / weights);
  score.full = score.areasMeasured == kAreaCount;
  return score;
}

Measures MeasuresOf(const Submission& s) {
  Measures m;
  for (std::size_t i = 0; i < kFigureCount; ++i) m[i] = s.figures[i];
  const Score score = ScoreOf(s.figures);
  // Sub-scores are copied below even when this is withheld; an unmeasured area stays empty.
  if (score.full) m[kScoreMeasure] = score.overall;
  for (std::size_t a = 0; a < kAreaCount; ++a) m[kFirstAreaMeasure + a] = score.areas[a];
  return m;
}

std::optional<Area> AreaOfMeasure(int measure) {
  if (measure < kFirstAreaMeasure || measure >= kMeasureCount) return std::nullopt;
  return static_cast<Area>(measure - kFirstAreaMeasure);
}

std::optional<MeasureAlias> AliasOf(int measure) {
  // Read on every post for every measure: made once.
  static const auto aliases = [] {
    std::array<std::optional<MeasureAlias>, kMeasureCount> table;
    std::array<int, kAreaCount> figures{};
    for (const FigureInfo& f : Figures()) ++figures[static_cast<std::size_t>(f.area)];
    for (int i = 0; i < kFigureCount; ++i) {
      const auto a = static_cast<std::size_t>(Figures()[static_cast<std::size_t>(i)].area);
      // With one figure the area's mean is that figure's own log ratio, so the score is linear in
      // it: vidMPS 75 times 1000 / 50 gives 1500.
      if (figures[a] != 1) continue;
      table[kFirstAreaMeasure + a] =
          MeasureAlias{i, kReferenceScore / kReference[static_cast<std::size_t>(i)]};
    }
    return table;
  }();
  if (measure < 0 || measure >= kMeasureCount) return std::nullopt;
  return aliases[static_cast<std::size_t>(measure)];
}

std::string_view MeasureKey(int measure) {
  // Areas are tested first because their numbers lie past the end of Figures().
  if (const auto area = AreaOfMeasure(measure)) return kAreas[static_cast<std::size_t>(*area)].key;
  return measure == kScoreMeasure ? "score" : Figures()[static_cast<std::size_t>(measure)].field;
}
std::string_view MeasureLabel(int measure) {
  if (const auto area = AreaOfMeasure(measure)) {
    return kAreas[static_cast<std::size_t>(*area)].subLabel;
  }
  return measure == kScoreMeasure ? "Korvane score"
                                  : Figures()[static_cast<std::size_t>(measure)].label;
}
std::string_view MeasureUnit(int measure) {
  // One comparison covers the overall score and the sub-scores, which are all numbered after the
  // figures.
  return measure >= kScoreMeasure ? "" : Figures()[static_cast<std::size_t>(measure)].unit;
}

// Inverts MeasureKey by scanning, so a key added there is found here too; the match is exact,
// including case.
std::optional<int> MeasureByKey(std::string_view key) {
  for (int m = 0; m < kMeasureCount; ++m) {
    if (MeasureKey(m) == key) return m;
  }
  return std::nullopt;
}

const std::array<int, kMeasureCount>& MeasureOrder() { return kOrder; }

}  // namespace korvane_server
