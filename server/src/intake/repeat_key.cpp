// The key of a run; see repeat_key.h.
#include "intake/repeat_key.h"

#include <cstdio>

#include "intake/sha256.h"

namespace korvane_server {

// Joins the machine facts and the figures into one byte string in a fixed order and hashes it, so
// equal runs get equal keys. Changing the order or a number format changes every key.
std::string RepeatKey(const Submission& s) {
  std::string bytes;
  const auto add = [&](const std::string& part) {
    // The length keeps neighbours apart: "ab" and "c" give 2:ab1:c, "a" and "bc" give 1:a2:bc.
    bytes += std::to_string(part.size()) + ':';
    bytes += part;
  };
  const Facts& f = s.facts;
  for (const std::string* text : {&f.cpuName, &f.cpuId, &f.videoBoard, &f.os, &f.bios}) add(*text);
  // A missing number is written as "-", which no integer prints as, so it stays distinct from a
  // reported 0.
  for (const auto* n : {&f.clockMhz, &f.cpus, &f.ramMb, &f.videoWidth, &f.videoHeight, &f.videoBpp})
    add(*n ? std::to_string(**n) : std::string("-"));
  for (const auto& v : s.figures) {
    char buffer[40] = "-";
    // Seventeen significant digits tell any two different doubles apart.
    if (v) std::snprintf(buffer, sizeof buffer, "%.17g", *v);
    add(buffer);
  }
  return Sha256Hex(bytes);
}

}  // namespace korvane_server
