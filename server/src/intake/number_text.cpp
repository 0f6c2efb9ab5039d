// Number texts parsed by hand: std::strtod would follow the server's locale
// and accept forms (hex floats, "inf", blanks) the program never writes.
#include "intake/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace korvane_server {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a number text's significant digits are a 1 and zeros.
bool PowerOfTen(std::string_view text) {
  std::string digits;
  for (const char c : text.substr(0, text.find_first_of("Ee"))) {
    if (IsDigit(c) && (c != '0' || !digits.empty())) digits += c;
  }
  return !digits.empty() && digits[0] == '1' &&
         digits.find_first_not_of('0', 1) == std::string::npos;
}

}  // namespace

std::optional<int64_t> ParseIntegerText(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  if (i == text.size() || text.size() - i > 12) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::optional<DecimalText> ParseDecimalText(std::string_view text) {
  // Copied into "C" form (digits, ".", "e") for strtod, checking the shape on the way.
  std::string plain;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') plain += text[i++];
  int digits = 0;
  int firstSignificant = std::numeric_limits<int>::min();  // position relative to the point
  int integerDigits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits, ++integerDigits) {
    if (text[i] != '0' && firstSignificant == std::numeric_limits<int>::min()) {
      firstSignificant = digits;
    }
    plain += text[i];
  }
  int fractionDigits = 0;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    plain += '.';
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++fractionDigits) {
      if (text[i] != '0' && firstSignificant == std::numeric_limits<int>::min()) {
        firstSignificant = integerDigits + fractionDigits;
      }
      plain += text[i];
    }
    if (fractionDigits == 0) return std::nullopt;
  }
  if (integerDigits == 0 && fractionDigits == 0) return std::nullopt;
  int exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t start = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      if (exponent > 10000) return std::nullopt;
      exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == start) return std::nullopt;
    if (negative) exponent = -exponent;
    plain += 'e' + std::to_string(exponent);
  }
  if (i != text.size()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(plain.c_str(), &end);
  if (errno == ERANGE || !std::isfinite(value) || end != plain.c_str() + plain.size()) {
    return std::nullopt;
  }
  DecimalText result;
  result.value = value;
  if (firstSignificant != std::numeric_limits<int>::min()) {
    result.exponent = integerDigits - 1 - firstSignificant + exponent;
  }
  return result;
}

std::optional<IntRange> IntPartsOfSingleText(std::string_view text) {
  const auto decimal = ParseDecimalText(text);
  if (!decimal) return std::nullopt;
  if (decimal->value == 0) return IntRange{0, 0};
  // Half a unit of the seventh significant digit on either side, a hair
  // wider so that a Single at a tie is counted in.
  const double value = decimal->value;
  const double half = 0.5 * std::pow(10.0, decimal->exponent - 6) * (1 + 1e-9);
  // A power of ten ("1", "1000", "1E-05") has the finer digits of the decade
  // below it on its side toward zero: 0.99999994 prints as "0.9999999".
  const double towardZero = PowerOfTen(text) ? half / 10 : half;
  const double lowest = value - (value > 0 ? towardZero : half);
  const double highest = value + (value > 0 ? half : towardZero);
  // Only Singles print, and where they lie further apart than the text's
  // last digit, fewer integer parts are possible than the window holds
  // ("74471" is 74471 itself, not 74470.995).
  constexpr double kSingleMax = std::numeric_limits<float>::max();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const float nearest = static_cast<float>(value);
  if (std::fabs(value) > kSingleMax || nearest < lowest || nearest > highest) {
    return IntRange{std::floor(lowest), std::floor(highest)};
  }
  float low = nearest, high = nearest;
  for (float next = std::nextafter(low, -kInfinity); next >= lowest && next != low;
       next = std::nextafter(low, -kInfinity)) {
    low = next;
  }
  for (float next = std::nextafter(high, kInfinity); next <= highest && next != high;
       next = std::nextafter(high, kInfinity)) {
    high = next;
  }
  return IntRange{std::floor(double{low}), std::floor(double{high})};
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace korvane_server
