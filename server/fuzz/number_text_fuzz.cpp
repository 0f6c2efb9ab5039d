// Number texts read back: every text read as a number is a finite one, and
// the integer parts a printed Single may have had lie within what its digits
// allow and include those of the Single nearest to it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "fuzz_check.h"
#include "intake/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace korvane_server;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto n = ParseIntegerText(text)) {
    FUZZ_CHECK(!text.empty());
    const auto d = ParseDecimalText(text);
    FUZZ_CHECK(d && d->value == static_cast<double>(*n));
  }
  const auto decimal = ParseDecimalText(text);
  if (decimal) FUZZ_CHECK(std::isfinite(decimal->value));
  if (const auto parts = IntPartsOfSingleText(text)) {
    FUZZ_CHECK(decimal.has_value());
    FUZZ_CHECK(parts->low <= parts->high);
    FUZZ_CHECK(parts->low == std::floor(parts->low) && parts->high == std::floor(parts->high));
    // Within what the text's 7 significant digits allow, and including the
    // Single nearest to the text's value when that one is well inside (only
    // Singles print: "99796E5" is 9979599872, the Single nearest).
    const double value = decimal->value;
    const double half = 0.5 * std::pow(10.0, decimal->exponent - 6) * (1 + 1e-9);
    FUZZ_CHECK(parts->low >= std::floor(value - half) && parts->high <= std::floor(value + half));
    if (std::fabs(value) <= std::numeric_limits<float>::max()) {
      const double nearest = static_cast<float>(value);
      if (std::fabs(nearest - value) <= half / 20) {
        FUZZ_CHECK(parts->low <= std::floor(nearest) && std::floor(nearest) <= parts->high);
      }
    }
  }
  for (const char c : text) {
    const int v = HexDigitValue(c);
    FUZZ_CHECK(v >= -1 && v <= 15);
  }
  return 0;
}
