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

namespace {

constexpr int kNoDigit = std::numeric_limits<int>::min();

// A decimal text read left to right, copied into "C" form (digits, ".",
// "e") for strtod, its shape checked on the way.
struct DecimalScan {
  std::string_view text;
  std::size_t i = 0;
  std::string plain;
  int firstSignificant = kNoDigit;  // its position among all digits read

  bool At(char a, char b) const { return i < text.size() && (text[i] == a || text[i] == b); }

  // The digits from here; `position` is the first one's among all digits.
  int Digits(int position) {
    int n = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++n) {
      if (text[i] != '0' && firstSignificant == kNoDigit) firstSignificant = position + n;
      plain += text[i];
    }
    return n;
  }

  // "E", a sign and its digits; false for none or an absurd exponent.
  bool Exponent(int& exponent) {
    ++i;
    bool negative = false;
    if (At('+', '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      if (exponent > 10000) return false;
      exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == start) return false;
    if (negative) exponent = -exponent;
    plain += 'e' + std::to_string(exponent);
    return true;
  }
};

}  // namespace

std::optional<DecimalText> ParseDecimalText(std::string_view text) {
  DecimalScan scan{text};
  if (scan.At('-', '-')) scan.plain += text[scan.i++];
  const int integerDigits = scan.Digits(0);
  int fractionDigits = 0;
  if (scan.At('.', ',')) {
    scan.plain += '.';
    ++scan.i;
    fractionDigits = scan.Digits(integerDigits);
    if (fractionDigits == 0) return std::nullopt;
  }
  if (integerDigits == 0 && fractionDigits == 0) return std::nullopt;
  int exponent = 0;
  if (scan.At('E', 'e') && !scan.Exponent(exponent)) return std::nullopt;
  if (scan.i != text.size()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const std::string& plain = scan.plain;
  const double value = std::strtod(plain.c_str(), &end);
  if (errno == ERANGE || !std::isfinite(value) || end != plain.c_str() + plain.size()) {
    return std::nullopt;
  }
  DecimalText result;
  result.value = value;
  if (scan.firstSignificant != kNoDigit) {
    result.exponent = integerDigits - 1 - scan.firstSignificant + exponent;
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
