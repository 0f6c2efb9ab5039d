// Number texts read back: every text read as a number is a finite one, and
// the integer parts a printed Single may have had include the integer part
// of the text's own value.
#include <cmath>
#include <cstddef>
#include <cstdint>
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
    const double own = std::floor(decimal->value);
    FUZZ_CHECK(parts->low <= own && own <= parts->high);
  }
  for (const char c : text) {
    const int v = HexDigitValue(c);
    FUZZ_CHECK(v >= -1 && v <= 15);
  }
  return 0;
}
