// JSON written by hand: the shapes are few and fixed, and every text is
// UTF-8 already (submissions are converted when read).
#include "json.h"

#include <cmath>
#include <cstdio>

namespace korvane_server {
namespace {

// Turns stored results into JSON by joining text. Quote escapes quotation marks, backslashes and
// bytes below 0x20 and passes other UTF-8 bytes through, while the Number overloads write a
// missing value as null. ResultJson builds one result from these, and ResultListJson strings such
// objects together and adds the path of the next page.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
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

std::string Number(const std::optional<double>& v) {
  // JSON has no notation for infinity or NaN, so these become null as well.
  if (!v || !std::isfinite(*v)) return "null";
  char buffer[40];
  // Nine significant digits are for display and are coarser than the seventeen RepeatKey uses, so
  // two figures that differ there can print alike here.
  std::snprintf(buffer, sizeof buffer, "%.9g", *v);
  return buffer;
}

// A reported 0 stays 0; only a missing number becomes null.
std::string Number(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "null"; }

}  // namespace

std::string ResultJson(const StoredResult& r) {
  const Facts& f = r.submission.facts;
  std::string out = "{\"id\":" + std::to_string(r.id) + ",\"received_at\":" + Quote(r.receivedAt) +
                    ",\"timestamp\":" + Quote(f.timestamp) + ",\"facts\":{";
  out += "\"IDCPU\":" + Quote(f.cpuName) + ",\"CPUID\":" + Quote(f.cpuId) +
         ",\"ClockSpeed\":" + Number(f.clockMhz) + ",\"NumberOfCpus\":" + Number(f.cpus) +
         ",\"VideoBoard\":" + Quote(f.videoBoard) + ",\"vidw\":" + Number(f.videoWidth) +
         ",\"vidh\":" + Number(f.videoHeight) + ",\"vidbpp\":" + Number(f.videoBpp) +
         ",\"InstalledRAM\":" + Number(f.ramMb) + ",\"OSVER\":" + Quote(f.os) +
         ",\"BIOS\":" + Quote(f.bios) + "},\"figures\":{";
  for (int i = 0; i < kFigureCount; ++i) {
    if (i > 0) out += ",";
    out += Quote(std::string(Figures()[static_cast<std::size_t>(i)].field)) + ":" +
           Number(r.submission.figures[i]);
  }
  // The two braces close "figures" and the result itself; "facts" was closed before the figures
  // began.
  return out + "}}";
}

std::string ResultListJson(const std::vector<StoredResult>& results, int limit) {
  std::string out = "{\"results\":[";
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (i > 0) out += ",";
    out += ResultJson(results[i]);
  }
  out += "],\"next\":";
  // A full page means more may follow: with a limit of 50, 50 results give a path and 49 give
  // null. When the last page is exactly full, the path leads to an empty list. The test for empty
  // comes first because back() needs an element.
  if (!results.empty() && static_cast<int>(results.size()) == limit) {
    out += Quote("/api/results?after=" + std::to_string(results.back().id) +
                 "&limit=" + std::to_string(limit));
  } else {
    out += "null";
  }
  return out + "}";
}

// Quoting matters here because refusal messages contain quotation marks around field names.
std::string JsonError(const std::string& problem) { return "{\"error\":" + Quote(problem) + "}"; }

}  // namespace korvane_server
