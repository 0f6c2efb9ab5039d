// The busy-machine gauge a command-line upload adds after the page's fields
// (a browser's post never has it): how many processors the machine has, how
// many other programs kept busy at most while a figure was timed, whether
// every figure was quiet and which were not. Outside the checksum, so it is
// checked here on its own. A result of a busy machine is kept and shown,
// marked, and counted in no median, standing or ranking: its figures measure
// the other programs as much as the machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "intake/form_body.h"

namespace korvane_server {

// The four fields; each may be left out.
constexpr std::string_view kGaugeFields[] = {"GaugeProcessors", "GaugeOtherLoad", "GaugeQuiet",
                                             "GaugeBusy"};

struct Gauge {
  std::optional<int> processors;
  std::optional<double> otherLoad;
  std::optional<bool> quiet;
  std::vector<std::string> busyFigures;  // the figures' field names
  bool Busy() const { return quiet == false; }
};

// The gauge of a form, or the sentence naming the field that is malformed:
// GaugeProcessors a whole number 1 .. 4096, GaugeOtherLoad a number 0 .. 4096
// with "." and up to two decimals, GaugeQuiet True or False, GaugeBusy
// headline figures' field names separated by commas (empty: none).
std::variant<Gauge, std::string> ReadGauge(const std::vector<FormField>& fields);

}  // namespace korvane_server
