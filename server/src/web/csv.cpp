// CSV lines of results: the facts a list shows, every measure, the link.
#include "web/csv.h"

#include <cmath>
#include <cstdio>
#include <cstring>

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

std::string CsvText(std::string_view text) {
  // A spreadsheet takes a cell that begins with one of these for a formula
  // (or, after a tab or CR, trims to one); a leading quote mark makes it
  // text, and the quote mark shows what was done.
  if (!text.empty() && std::strchr("=+-@\t\r", text.front()) != nullptr) {
    return CsvValue("'" + std::string(text));
  }
  return CsvValue(text);
}

std::string CsvHead() {
  std::string head =
      "id,received_at,permalink,IDCPU,CPUID,ClockSpeed,NumberOfCpus,VideoBoard,vidw,vidh,vidbpp,"
      "InstalledRAM,OSVER";
  // The sub-scores came after score_full and busy: they follow them, so the
  // columns before stay where they were.
  for (int m = 0; m < kFirstAreaMeasure; ++m) head += "," + std::string(MeasureKey(m));
  head += ",score_full,busy";
  for (int m = kFirstAreaMeasure; m < kMeasureCount; ++m) head += "," + std::string(MeasureKey(m));
  return head + "\r\n";
}

std::string CsvLine(const StoredResult& r, const std::string& baseUrl) {
  const Facts& f = r.submission.facts;
  std::string line = std::to_string(r.id) + "," + CsvValue(r.receivedAt) + "," +
                     CsvValue(baseUrl + "/results/" + std::to_string(r.id)) + "," +
                     CsvText(f.cpuName) + "," + CsvText(f.cpuId) + "," +
                     Number(f.clockMhz, kEmpty) + "," + Number(f.cpus, kEmpty) + "," +
                     CsvText(f.videoBoard) + "," + Number(f.videoWidth, kEmpty) + "," +
                     Number(f.videoHeight, kEmpty) + "," + Number(f.videoBpp, kEmpty) + "," +
                     Number(f.ramMb, kEmpty) + "," + CsvText(f.os);
  // The score as the JSON gives it, a partial Go's too, and whether it is full.
  const Score score = ScoreOf(r.submission.figures);
  Measures measures = MeasuresOf(r.submission);
  measures[kScoreMeasure] = score.overall;
  for (int m = 0; m < kFirstAreaMeasure; ++m) {
    line += "," + Number(measures[static_cast<std::size_t>(m)], kEmpty);
  }
  line += std::string(",") + (score.full ? "true" : "false") + "," +
          (r.submission.busy ? "true" : "false");
  for (int m = kFirstAreaMeasure; m < kMeasureCount; ++m) {
    line += "," + Number(measures[static_cast<std::size_t>(m)], kEmpty);
  }
  return line + "\r\n";
}

}  // namespace korvane_server
