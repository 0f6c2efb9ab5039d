// JSON written by hand: the shapes are few and fixed, and every text is
// UTF-8 already (submissions are converted when read).
#include "web/json.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "store/score.h"
#include "web/number.h"
#include "intake/text_encoding.h"

namespace korvane_server {
namespace {

// Builds the JSON answers as strings, from single results up to lists and the detailed view.
// ResultJson writes the object for one result; the two list functions join such objects with
// commas, and ResultDetailJson reopens one to add more members. Texts go through Quote, and
// numbers that may be absent go through Number with this constant, so a gap reads as null and the
// member stays in place.
constexpr char kNull[] = "null";  // a missing number

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Compared as unsigned, so the bytes of a multi-byte UTF-8 character, all 0x80 or above, are
    // copied through. As signed values they would pass for control characters.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", b);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A share as it is, not rounded to the 9 digits of other numbers: a
// percentile of 99.9986667 must not read as 100 anywhere.
std::string Exact(double v) {
  // Seventeen significant digits are enough to read back the same double. With nine, 99.99999999
  // would come out as 100. There is no text for a missing value here, so the value must be finite.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

}  // namespace

// The object must end in exactly one closing brace that belongs to the outermost level, because
// ResultDetailJson cuts off the last character and goes on writing members.
std::string ResultJson(const StoredResult& r) {
  const Facts& f = r.submission.facts;
  std::string out = "{\"id\":" + std::to_string(r.id) + ",\"received_at\":" + Quote(r.receivedAt) +
                    ",\"timestamp\":" + Quote(f.timestamp) + ",\"facts\":{";
  out += "\"IDCPU\":" + Quote(f.cpuName) + ",\"CPUID\":" + Quote(f.cpuId) +
         ",\"ClockSpeed\":" + Number(f.clockMhz, kNull) +
         ",\"NumberOfCpus\":" + Number(f.cpus, kNull) + ",\"VideoBoard\":" + Quote(f.videoBoard) +
         ",\"vidw\":" + Number(f.videoWidth, kNull) + ",\"vidh\":" + Number(f.videoHeight, kNull) +
         ",\"vidbpp\":" + Number(f.videoBpp, kNull) +
         ",\"InstalledRAM\":" + Number(f.ramMb, kNull) + ",\"OSVER\":" + Quote(f.os) +
         ",\"BIOS\":" + Quote(f.bios) + "},\"figures\":{";
  for (int i = 0; i < kFigureCount; ++i) {
    if (i > 0) out += ",";
    // The table of figures and the submission's values are read with the same index, so both must
    // keep the same order; otherwise values would appear under the wrong names.
    out += Quote(std::string(Figures()[static_cast<std::size_t>(i)].field)) + ":" +
           Number(r.submission.figures[static_cast<std::size_t>(i)], kNull);
  }
  // The score is worked out from the figures each time the JSON is written, not read from the
  // stored result.
  const Score score = ScoreOf(r.submission.figures);
  return out + "},\"score\":" + Number(score.overall, kNull) +
         ",\"score_full\":" + (score.full ? "true" : "false") +
         ",\"verifiable\":" + (r.submission.verifiable ? "true" : "false") +
         ",\"busy\":" + (r.submission.busy ? "true" : "false") + "}";
}

// ResultDetailJson asks this before it groups the posted fields, so for these two neither the name
// nor the value gets into its answer. The comparison is exact, letter case included.
bool PrivateField(std::string_view name) { return name == "location" || name == "PSN"; }

namespace {

// Each measure's standing among all, the same CPU and the same board; null
// where the group holds no value of it.
std::string StandingsJson(const Standings& standings) {
  // These names follow the inner index of Standings; their order must match the order in which the
  // groups were filled.
  const char* const groups[3] = {"all", "cpu", "board"};
  std::string out = "{";
  for (int m = 0; m < kMeasureCount; ++m) {
    if (m > 0) out += ",";
    out += Quote(std::string(MeasureKey(m))) + ":{";
    for (int g = 0; g < 3; ++g) {
      const Standing& st = standings[static_cast<std::size_t>(m)][static_cast<std::size_t>(g)];
      if (g > 0) out += ",";
      out += std::string("\"") + groups[g] + "\":";
      // An empty group has no median and no percentile. Writing null for the whole group keeps its
      // key present without showing figures that mean nothing.
      if (st.count == 0) {
        out += "null";
        continue;
      }
      out += "{\"count\":" + std::to_string(st.count) +
             ",\"median\":" + Number(std::optional<double>(st.median), kNull) +
             ",\"percentile\":" + Exact(st.percentile) + "}";
    }
    out += "}";
  }
  return out + "}";
}

}  // namespace

std::string ResultDetailJson(const StoredResult& r, const Standings& standings,
                             const std::string& baseUrl) {
  std::string out = ResultJson(r);
  out.pop_back();  // the closing brace: more members follow
  out += ",\"permalink\":" + Quote(baseUrl + "/results/" + std::to_string(r.id));
  const Score score = ScoreOf(r.submission.figures);
  out += ",\"score_detail\":{\"overall\":" + Number(score.overall, kNull) +
         ",\"reference\":" + Number(std::optional<double>(kReferenceScore), kNull) +
         ",\"areas_measured\":" + std::to_string(score.areasMeasured) +
         ",\"areas_total\":" + std::to_string(kAreaCount) + ",\"areas\":{";
  for (std::size_t a = 0; a < kAreaCount; ++a) {
    if (a > 0) out += ",";
    out += Quote(std::string(Areas()[a].name)) + ":" + Number(score.areas[a], kNull);
  }
  out += "}},\"standings\":" + StandingsJson(standings);
  out += ",\"fields\":{";
  std::map<std::string, std::vector<std::string>> byName;
  std::vector<std::string> order;
  for (const FormField& f : r.submission.fields) {
    if (PrivateField(f.name)) continue;
    auto& values = byName[f.name];
    // A form may post a name more than once, but a JSON object should hold a key once, so values
    // are gathered by name. The list is empty only at the first sight of a name, which records the
    // posted order that the map would lose. Fields a=1, b=2, a=3 become "a":["1","3"],"b":["2"].
    if (values.empty()) order.push_back(f.name);
    // Posted values are converted here because Quote copies bytes above 0x7F unchanged and the
    // answer has to be UTF-8.
    values.push_back(Cp1252ToUtf8(f.value));
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0) out += ",";
    out += Quote(order[i]) + ":[";
    const auto& values = byName[order[i]];
    for (std::size_t v = 0; v < values.size(); ++v) out += (v > 0 ? "," : "") + Quote(values[v]);
    out += "]";
  }
  return out + "}}";
}

std::string SearchJson(const std::vector<FoundResult>& results, const std::string& next) {
  std::string out = "{\"results\":[";
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (i > 0) out += ",";
    out += ResultJson(results[i].result);
  }
  // An empty `next` stands for the last page and is written as null, not as an empty string.
  return out + "],\"next\":" + (next.empty() ? std::string("null") : Quote(next)) + "}";
}

std::string ResultListJson(const std::vector<StoredResult>& results, int limit) {
  std::string out = "{\"results\":[";
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (i > 0) out += ",";
    out += ResultJson(results[i]);
  }
  out += "],\"next\":";
  // A full page is taken as the sign that more may follow. With a limit of 20 and exactly 20
  // results left, the link is still given and leads to an empty list, whose own `next` is null. A
  // client should therefore go on until null.
  if (!results.empty() && static_cast<int>(results.size()) == limit) {
    out += Quote("/api/results?after=" + std::to_string(results.back().id) +
                 "&limit=" + std::to_string(limit));
  } else {
    out += "null";
  }
  return out + "}";
}

std::string JsonError(const std::string& problem) { return "{\"error\":" + Quote(problem) + "}"; }

}  // namespace korvane_server
