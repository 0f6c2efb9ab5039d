// Reading the busy-machine gauge; see gauge.h.
#include "intake/gauge.h"

#include "intake/submission_types.h"

namespace korvane_server {
namespace {

// The limit of nine digits keeps std::stoi in ReadGauge from overflowing: 999999999 still fits a
// 32-bit int.
bool Digits(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whole digits, then optionally "." and one or two: what the program writes.
std::optional<double> Load(const std::string& text) {
  // Without a "." the position is npos, and substr then takes the whole text.
  const std::size_t dot = text.find('.');
  const std::string_view whole = std::string_view(text).substr(0, dot);
  if (!Digits(whole)) return std::nullopt;
  double value = std::stod(std::string(whole));
  if (dot != std::string::npos) {
    const std::string_view decimals = std::string_view(text).substr(dot + 1);
    if (decimals.empty() || decimals.size() > 2 || !Digits(decimals)) return std::nullopt;
    value = std::stod(text);
  }
  return value;
}

bool KnownFigure(std::string_view name) {
  for (const FigureInfo& f : Figures()) {
    if (f.field == name) return true;
  }
  return false;
}

// Headline figures' names separated by commas (none for an empty text) into
// `names`; false when one is not a figure's.
bool FigureList(const std::string& text, std::vector<std::string>& names) {
  // Running up to and including text.size() makes a trailing comma yield one last empty name,
  // which is looked up like the others instead of being ignored.
  for (std::size_t start = 0; !text.empty() && start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string name = text.substr(start, comma - start);
    if (!KnownFigure(name)) return false;
    names.push_back(std::move(name));
    start = comma + 1;
  }
  return true;
}

std::string Wrong(std::string_view name, const std::string& value, const char* wanted) {
  return "The field \"" + std::string(name) + "\" holds \"" + value + "\", not " + wanted + ".";
}

}  // namespace

// Stops at the first malformed field and passes over names that are not the gauge's. If a field is
// repeated, the later value replaces the earlier one, except that GaugeBusy adds its names to the
// list.
std::variant<Gauge, std::string> ReadGauge(const std::vector<FormField>& fields) {
  Gauge g;
  for (const FormField& f : fields) {
    if (f.name == kGaugeFields[0]) {
      // Digits has to come first, because std::stoi throws on text that is not a number.
      const bool ok = Digits(f.value) && std::stoi(f.value) >= 1 && std::stoi(f.value) <= 4096;
      if (!ok) return Wrong(f.name, f.value, "a number of processors from 1 to 4096");
      g.processors = std::stoi(f.value);
    } else if (f.name == kGaugeFields[1]) {
      const auto load = Load(f.value);
      // No lower bound is needed, since Load refuses a sign.
      if (!load || *load > 4096) {
        return Wrong(f.name, f.value, "a number of processors from 0 to 4096 such as 3.1");
      }
      g.otherLoad = load;
    } else if (f.name == kGaugeFields[2]) {
      if (f.value != "True" && f.value != "False") return Wrong(f.name, f.value, "True or False");
      // Without this field quiet stays empty, and Busy() is then false: an upload that says
      // nothing does not count as busy.
      g.quiet = f.value == "True";
    } else if (f.name == kGaugeFields[3] && !FigureList(f.value, g.busyFigures)) {
      return Wrong(f.name, f.value, "the names of headline figures separated by commas");
    }
  }
  return g;
}

}  // namespace korvane_server
