// Figures and facts that can be true: a page whose checksum matches may still
// have been made by hand, and one absurd figure would distort every chart and
// standing. Each headline figure lies between 0 and its ceiling (FigureInfo),
// each fact in its range, and a figure of an area whose library the page
// says is missing is 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "intake/form_body.h"

namespace korvane_server {

struct FactRange {
  std::string_view field;
  long long low, high;
  std::string_view unit;
};
// The integer facts with a range, in page order.
const std::vector<FactRange>& FactRanges();

// The first field outside what can be true, as one sentence naming the field
// and its range; none when all can be. Reads the first value of each field.
std::optional<std::string> ImplausibleField(const std::vector<FormField>& fields);

}  // namespace korvane_server
