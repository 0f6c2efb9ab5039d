// CSV lines of results: the facts a list shows, every measure, the link.
#include "web/csv.h"

#include <cmath>
#include <cstdio>

#include "store/score.h"
#include "web/number.h"

namespace korvane_server {
namespace {

constexpr char kEmpty[] = "";  // a missing number

}  // namespace

std::string CsvValue(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string CsvHead() {
  std::string head =
      "id,received_at,permalink,IDCPU,CPUID,ClockSpeed,NumberOfCpus,VideoBoard,vidw,vidh,vidbpp,"
      "InstalledRAM,OSVER";
  for (int m = 0; m < kMeasureCount; ++m) head += "," + std::string(MeasureKey(m));
  return head + ",score_full,busy\r\n";
}

std::string CsvLine(const StoredResult& r, const std::string& baseUrl) {
  const Facts& f = r.submission.facts;
  std::string line = std::to_string(r.id) + "," + CsvValue(r.receivedAt) + "," +
                     CsvValue(baseUrl + "/results/" + std::to_string(r.id)) + "," +
                     CsvValue(f.cpuName) + "," + CsvValue(f.cpuId) + "," +
                     Number(f.clockMhz, kEmpty) + "," + Number(f.cpus, kEmpty) + "," +
                     CsvValue(f.videoBoard) + "," + Number(f.videoWidth, kEmpty) + "," +
                     Number(f.videoHeight, kEmpty) + "," + Number(f.videoBpp, kEmpty) + "," +
                     Number(f.ramMb, kEmpty) + "," + CsvValue(f.os);
  // The score as the JSON gives it, a partial Go's too, and whether it is full.
  const Score score = ScoreOf(r.submission.figures);
  Measures measures = MeasuresOf(r.submission);
  measures[kScoreMeasure] = score.overall;
  for (const auto& v : measures) line += "," + Number(v, kEmpty);
  return line + "," + (score.full ? "true" : "false") + "," +
         (r.submission.busy ? "true" : "false") + "\r\n";
}

}  // namespace korvane_server
