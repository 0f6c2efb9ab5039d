// Reads the program's text forms of numbers back: integer text, and single or
// double text with either "." or "," as decimal separator (the sender's
// regional settings decide which; neither form uses digit grouping).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane_server {

std::optional<int64_t> ParseIntegerText(std::string_view text);

struct DecimalText {
  double value = 0;
  int exponent = 0;  // decimal exponent of the first significant digit (0 for zero)
};
// Positional or exponent form ("1.234568E+07"); none for anything else or a
// value outside the double range.
std::optional<DecimalText> ParseDecimalText(std::string_view text);

// The integer parts (toward minus infinity) that a Single printed as `text`
// may have had: single text keeps 7 significant digits, so "1234567" may
// stand for 1234566.5 and "1.234568E+07" for any whole number from 12345675
// to 12345685; only Singles count, so "74471" (where they lie 1/128 apart)
// is 74471 alone, and "1" is 1 (the Single below prints as 0.9999999).
struct IntRange {
  double low = 0;
  double high = 0;
};
std::optional<IntRange> IntPartsOfSingleText(std::string_view text);

// The value of one hexadecimal digit, either case; -1 for any other character.
int HexDigitValue(char c);

}  // namespace korvane_server
