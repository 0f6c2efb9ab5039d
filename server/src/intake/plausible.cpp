// A fact of 0 is what the program leaves when it could not read the value
// (a failed call keeps the value from before, 0 at start), so 0 is allowed
// and shown as not known; what no machine reports is refused.
#include "intake/plausible.h"

#include <cstdio>
#include <map>

#include "intake/number_text.h"
#include "intake/submission_types.h"
#include "intake/text_encoding.h"

namespace korvane_server {
namespace {

// Decides whether the posted numbers can be true, by the two tables here and the ranges that come
// with the headline figures. ImplausibleField indexes the first value of each name, then makes
// three passes in a fixed order: headline figures, integer facts, and figures whose library is
// flagged as missing. The first failure ends the search and becomes the message. An absent field
// is passed over, so a whole form is the concern of the layout check that ReadSubmission runs
// before.
const std::vector<FactRange> kFacts = {
    {"ClockSpeed", 0, 20000, "MHz"},
    {"NumberOfCpus", 0, 4096, "processors"},
    {"vidbpp", 0, 64, "bits per pixel"},
    {"vidw", 0, 32767, "pixels"},
    {"vidh", 0, 32767, "pixels"},
    {"InstalledRAM", 0, 32767, "MB"},
    {"TotalSpace", 0, 2147483647, "MB"},
    {"FreeSpace", 0, 2147483647, "MB"},
    {"ClusterSize", 0, 2147483647, "bytes"},
    {"cachedBytes", 0, 2147483647, "bytes"},
    {"uncachedBytes", 0, 2147483647, "bytes"},
};

// A figure that is measured only when its library was found.
struct NeedsLibrary {
  std::string_view figure;
  std::string_view flag;
};
const NeedsLibrary kNeedsLibrary[] = {{"GLMPS", "bOpenGL"},
                                      {"DDMPS", "bDirect3D"},
                                      {"ADDNullScore", "bDirect3D"},
                                      {"ADDPrimaryScore", "bDirect3D"},
                                      {"ADDSecondaryScore", "bDirect3D"}};

// Fixed notation without decimals, so a ceiling of 1e8 reads "100000000" and a floor of -3 reads
// "-3"; std::to_string would add six decimals.
std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.0f", value);
  return buffer;
}

std::string Quoted(std::string_view text) { return "\"" + Cp1252ToUtf8(text) + "\""; }

}  // namespace

const std::vector<FactRange>& FactRanges() { return kFacts; }

std::optional<std::string> ImplausibleField(const std::vector<FormField>& fields) {
  std::map<std::string_view, const std::string*> first;
  // emplace leaves an entry that is already there, so the first value of a repeated name counts.
  // Keys and pointers refer into `fields`, and nothing is copied.
  for (const FormField& f : fields) first.emplace(f.name, &f.value);
  const auto value = [&](std::string_view name) -> const std::string* {
    const auto it = first.find(name);
    return it == first.end() ? nullptr : it->second;
  };

  for (const FigureInfo& figure : Figures()) {
    const std::string* text = value(figure.field);
    if (text == nullptr) continue;
    const auto v = ParseDecimalText(*text);
    // Both bounds are inclusive. A text that does not parse falls through to the same refusal as
    // one out of range.
    if (v && v->value >= figure.floor && v->value <= figure.ceiling) continue;
    std::string unit = figure.unit.empty() ? std::string() : " " + std::string(figure.unit);
    return "The field " + Quoted(figure.field) + " holds " + Quoted(*text) +
           ", outside its range " + Number(figure.floor) + " to " + Number(figure.ceiling) + unit +
           ".";
  }
  for (const FactRange& fact : kFacts) {
    const std::string* text = value(fact.field);
    if (text == nullptr) continue;
    const auto v = ParseIntegerText(*text);
    // With the vidbpp row, 64 passes, while 65 gives "outside its range 0 to 64 bits per pixel (0:
    // not known)."
    if (v && *v >= fact.low && *v <= fact.high) continue;
    return "The field " + Quoted(fact.field) + " holds " + Quoted(*text) + ", outside its range " +
           std::to_string(fact.low) + " to " + std::to_string(fact.high) + " " +
           std::string(fact.unit) + " (0: not known).";
  }
  // Narrower than the first pass: an ADDNullScore of -3 lies in its own range, yet it is refused
  // here when bDirect3D is False, because only 0 is accepted then.
  for (const NeedsLibrary& n : kNeedsLibrary) {
    const std::string* flag = value(n.flag);
    const std::string* figure = value(n.figure);
    // A missing flag is not taken for False, so the rule applies only when the page itself says
    // the library was absent.
    if (flag == nullptr || *flag != "False" || figure == nullptr) continue;
    const auto v = ParseDecimalText(*figure);
    if (v && v->value == 0) continue;
    return "The field " + Quoted(n.figure) + " holds " + Quoted(*figure) + ", but " +
           Quoted(n.flag) + " is False: an area whose library is missing is not measured, so " +
           "its range is 0 to 0.";
  }
  return std::nullopt;
}

}  // namespace korvane_server
