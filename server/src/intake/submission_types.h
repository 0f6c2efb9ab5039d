// What a checked submission holds: the headline figures with their ranges,
// the facts read out of the page, every field as posted; and a refusal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "intake/form_body.h"

namespace korvane_server {

// The headline figures: the Summary's headline lines. The first eight are
// the rows of the page's "Area Tested" table; their numbers are the ones
// stored, so new figures only ever go at the end.
constexpr int kFigureCount = 14;
// The test areas that measure figures, for the overall score.
enum class Area { kCpu = 0, kVideo2d, kOpenGl, kDirect3d, kMemory, kDisk };
constexpr int kAreaCount = 6;
struct FigureInfo {
  std::string_view field;  // form field of the mean
  std::string_view label;  // as the results page names the area
  std::string_view unit;   // empty for a unitless score
  Area area;
  // The range of means accepted: 0 (the device scores: -3, their "does not
  // apply") to far above the fastest machine there is, so that no forged
  // figure can stretch every chart.
  double floor;
  double ceiling;
};
const std::array<FigureInfo, kFigureCount>& Figures();

struct Facts {
  std::string cpuName;     // IDCPU
  std::string cpuId;       // CPUID
  std::string videoBoard;  // VideoBoard
  std::string os;          // OSVER
  std::string bios;        // BIOS
  std::string timestamp;   // the page's own time stamp, as the sender's locale wrote it
  std::optional<int64_t> clockMhz, cpus, ramMb, videoWidth, videoHeight, videoBpp;
  bool psnSent = false;  // a processor serial number came with the page (it is not kept)
};

struct Submission {
  std::vector<FormField> fields;  // every field as posted, in order
  // Means of the headline figures; none when the area was not written or
  // measured nothing (0 or less).
  std::array<std::optional<double>, kFigureCount> figures;
  Facts facts;  // texts as UTF-8
  std::string checksum;
  // SubmissionDigest of the fields: the same page posted again is stored
  // once. Empty (imports, tests): never taken for another.
  std::string digest;
  // False for a page whose checksum cannot be recomputed from the page: a
  // later Go left out areas whose facts an earlier Go had read, and those
  // facts enter the checksum unseen. Stored and shown, marked, and left out
  // of every median, percentile and ranking.
  bool verifiable = true;
  // The busy-machine gauge of a command-line upload said other programs
  // kept the machine busy while it measured (GaugeQuiet False): stored and
  // shown, marked, and left out of every median, percentile and ranking,
  // since its figures measure the other programs as much as the machine.
  bool busy = false;
  // A post that repeats the machine facts and every figure of a result
  // stored at or after this time of receipt ("YYYY-MM-DDTHH:MM:SSZ") is not
  // stored again and answers that result's id, whatever its time stamp.
  // Empty (imports, benchmarks, tests): no repeat is looked for.
  std::string repeatSince;
};

struct Refusal {
  int status;           // HTTP status
  std::string problem;  // one sentence naming what is wrong (UTF-8)
};

}  // namespace korvane_server
