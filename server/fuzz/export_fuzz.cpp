// The JSON and CSV writers read back by real parsers (nlohmann-json, libcsv):
// whatever texts and figures a result holds, the JSON parses and gives them
// back, and the CSV has one cell per column holding the text, never a
// formula, and the number.
#include <csv.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "web/csv.h"
#include "fuzz_check.h"
#include "web/json.h"
#include "store/score.h"
#include "intake/text_encoding.h"

namespace {

using namespace korvane_server;

// Takes the next piece of the input: a length byte and that many bytes.
class Pieces {
 public:
  Pieces(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::string Text() {
    if (at_ >= size_) return std::string();
    const std::size_t wanted = data_[at_++];
    const std::size_t n = std::min(wanted, size_ - at_);
    std::string out(reinterpret_cast<const char*>(data_) + at_, n);
    at_ += n;
    return out;
  }
  double Number() {
    double v = 0;
    if (at_ + sizeof v <= size_) std::memcpy(&v, data_ + at_, sizeof v);
    at_ += sizeof v;
    return v;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct CsvRows {
  std::vector<std::vector<std::string>> rows{{}};
};

void OnCell(void* cell, std::size_t length, void* rows) {
  static_cast<CsvRows*>(rows)->rows.back().emplace_back(static_cast<const char*>(cell), length);
}
void OnRow(int, void* rows) { static_cast<CsvRows*>(rows)->rows.emplace_back(); }
int NoSpace(unsigned char) { return 0; }

std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  csv_parser parser;
  FUZZ_CHECK(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) == 0);
  csv_set_space_func(&parser, NoSpace);  // blanks are part of a cell
  CsvRows rows;
  FUZZ_CHECK(csv_parse(&parser, text.data(), text.size(), OnCell, OnRow, &rows) == text.size());
  FUZZ_CHECK(csv_fini(&parser, OnCell, OnRow, &rows) == 0);
  csv_free(&parser);
  if (rows.rows.back().empty()) rows.rows.pop_back();
  return rows.rows;
}

// What a text cell must read as: the text, behind a quote mark when a
// spreadsheet would take it for a formula.
std::string Neutral(const std::string& text) {
  if (!text.empty() && std::strchr("=+-@\t\r", text[0]) != nullptr) return "'" + text;
  return text;
}

void CheckNumber(const nlohmann::json& value, const std::optional<double>& expected) {
  if (!expected || !std::isfinite(*expected)) {
    FUZZ_CHECK(value.is_null());
    return;
  }
  FUZZ_CHECK(value.is_number());
  const double got = value.get<double>();
  FUZZ_CHECK(std::fabs(got - *expected) <= 1e-8 * std::fabs(*expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Pieces in(data, size);
  StoredResult r;
  r.id = 1 + static_cast<int64_t>(in.Number() != 0);
  r.receivedAt = "2027-01-04T06:00:00Z";
  Facts& f = r.submission.facts;
  // Texts as the reader keeps them: the sender's bytes as UTF-8.
  f.cpuName = Cp1252ToUtf8(in.Text());
  f.cpuId = Cp1252ToUtf8(in.Text());
  f.videoBoard = Cp1252ToUtf8(in.Text());
  f.os = Cp1252ToUtf8(in.Text());
  f.bios = Cp1252ToUtf8(in.Text());
  f.timestamp = Cp1252ToUtf8(in.Text());
  const double clock = std::fmod(in.Number(), 1e15);
  f.clockMhz = std::isfinite(clock) ? static_cast<int64_t>(clock) : 0;
  f.cpus = std::nullopt;
  for (auto& figure : r.submission.figures) {
    const double v = in.Number();
    if (v != 0) figure = v;
  }
  for (int i = 0; i < 3; ++i) {
    std::string name = in.Text();
    if (name.empty()) name = "PSN";
    r.submission.fields.push_back({ValidUtf8(name), in.Text()});
  }
  const std::string base = "https://results.example";

  // JSON: parses, and gives the texts and figures back.
  const Standings standings{};
  const auto json = nlohmann::json::parse(ResultDetailJson(r, standings, base));
  FUZZ_CHECK(json["facts"]["IDCPU"] == f.cpuName);
  FUZZ_CHECK(json["facts"]["CPUID"] == f.cpuId);
  FUZZ_CHECK(json["facts"]["VideoBoard"] == f.videoBoard);
  FUZZ_CHECK(json["facts"]["OSVER"] == f.os);
  FUZZ_CHECK(json["timestamp"] == f.timestamp);
  FUZZ_CHECK(json["permalink"] == base + "/results/" + std::to_string(r.id));
  for (int i = 0; i < kFigureCount; ++i) {
    CheckNumber(json["figures"][std::string(Figures()[static_cast<std::size_t>(i)].field)],
                r.submission.figures[static_cast<std::size_t>(i)]);
  }
  for (const FormField& field : r.submission.fields) {
    if (PrivateField(field.name)) {
      FUZZ_CHECK(!json["fields"].contains(field.name));
    } else {
      const auto& values = json["fields"][field.name];
      FUZZ_CHECK(values.is_array());
      bool found = false;
      for (const auto& v : values) found = found || v == Cp1252ToUtf8(field.value);
      FUZZ_CHECK(found);
    }
  }
  FoundResult found;
  found.result = r;
  const auto list = nlohmann::json::parse(SearchJson({found, found}, "/api/search?q=\"\\"));
  FUZZ_CHECK(list["results"].size() == 2 && list["next"] == "/api/search?q=\"\\");
  FUZZ_CHECK(nlohmann::json::parse(JsonError(f.cpuName + f.os))["error"] == f.cpuName + f.os);

  // CSV: one head and one line of as many cells, texts neutral, numbers numbers.
  const auto rows = ReadCsv(CsvHead() + CsvLine(r, base));
  FUZZ_CHECK(rows.size() == 2);
  const auto& head = rows[0];
  const auto& line = rows[1];
  FUZZ_CHECK(head.size() == line.size());
  const auto cell = [&](const std::string& column) {
    for (std::size_t i = 0; i < head.size(); ++i) {
      if (head[i] == column) return line[i];
    }
    FUZZ_CHECK(false);
    return std::string();
  };
  FUZZ_CHECK(cell("IDCPU") == Neutral(f.cpuName));
  FUZZ_CHECK(cell("CPUID") == Neutral(f.cpuId));
  FUZZ_CHECK(cell("VideoBoard") == Neutral(f.videoBoard));
  FUZZ_CHECK(cell("OSVER") == Neutral(f.os));
  FUZZ_CHECK(cell("permalink") == base + "/results/" + std::to_string(r.id));
  FUZZ_CHECK(cell("ClockSpeed") == std::to_string(*f.clockMhz));
  // The score column is the JSON's score, a partial Go's too.
  Measures measures = MeasuresOf(r.submission);
  measures[kScoreMeasure] = ScoreOf(r.submission.figures).overall;
  for (int m = 0; m < kMeasureCount; ++m) {
    const std::string text = cell(std::string(MeasureKey(m)));
    const auto& v = measures[static_cast<std::size_t>(m)];
    if (!v || !std::isfinite(*v)) {
      FUZZ_CHECK(text.empty());
    } else {
      FUZZ_CHECK(!text.empty());
      const double got = std::strtod(text.c_str(), nullptr);
      FUZZ_CHECK(std::fabs(got - *v) <= 1e-8 * std::fabs(*v));
    }
  }
  return 0;
}
