// Text forms, display rounding, run-vector averaging and the results checksum.
// Numbers, dates and locale flags go through oleaut32's own conversions for
// the user's locale; the checksum works in explicit 16- and 32-bit ranges.
#include "text_forms.h"

#include <oleauto.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/bstr.h"

namespace korvane {
namespace {

constexpr Long kLongMin = std::numeric_limits<Long>::min();
constexpr Long kLongMax = std::numeric_limits<Long>::max();

// The user's decimal separator, "." when it cannot be read.
Text UserDecimalSeparator() {
  wchar_t separator[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 0) return L".";
  return separator;
}

// Wine 8 (observed under a German user locale) writes the mantissa of the
// exponent form with "." whatever the locale: "1.234568E+07" where Windows
// writes "1,234568E+07"; positional forms do get the locale's separator.
// Detected from the text itself: an exponent form holding "." under a locale
// whose separator is not "." (on Windows such a text never occurs).
Text LocalizeExponentMantissa(Text text) {
  const std::size_t exponent = text.find_first_of(L"Ee");
  if (exponent == Text::npos) return text;
  const std::size_t point = text.find(L'.');
  if (point == Text::npos || point > exponent) return text;
  const Text separator = UserDecimalSeparator();
  if (separator == L".") return text;
  return text.replace(point, 1, separator);
}

// The BSTR of a conversion, empty text when it failed (out of memory only).
Text TextOf(HRESULT hr, const Bstr& text) { return SUCCEEDED(hr) ? text.text() : Text(); }

// x formatted with a number pattern in the user's number format and read back
// as a Single. Falls back to x when either conversion fails.
float RoundByPattern(float x, const wchar_t* pattern) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_R4;
  value.fltVal = x;
  Bstr formatted;
  if (FAILED(VarFormat(&value, const_cast<LPOLESTR>(pattern), 0, 0, 0, formatted.out()))) return x;
  float rounded = x;
  if (FAILED(VarR4FromStr(formatted.get(), LOCALE_USER_DEFAULT, 0, &rounded))) return x;
  return rounded;
}

// The code of one character in the ANSI code page: 0 .. 255 for single-byte
// code pages, lead byte x 256 + trail byte (as a 16-bit value) for a
// double-byte character. Characters the code page lacks give its default "?".
Integer AnsiCode(wchar_t character) {
  char bytes[4] = {};
  const int n =
      WideCharToMultiByte(CP_ACP, 0, &character, 1, bytes, sizeof bytes, nullptr, nullptr);
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (n == 2) {
    const auto trail = static_cast<unsigned char>(bytes[1]);
    return static_cast<Integer>(static_cast<uint16_t>(lead << 8 | trail));
  }
  return static_cast<Integer>(n == 1 ? lead : '?');
}

Integer Add16(Integer a, Integer b) {
  const int sum = int{a} + int{b};
  if (sum < std::numeric_limits<Integer>::min() || sum > std::numeric_limits<Integer>::max()) {
    throw OverflowError("16-bit overflow");
  }
  return static_cast<Integer>(sum);
}

Long Add32(Long a, Long b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum < kLongMin || sum > kLongMax) throw OverflowError("32-bit overflow");
  return static_cast<Long>(sum);
}

// A Double that must become a Long: fails outside the 32-bit range (and for
// NaN). The checksum's sums are whole numbers, so no rounding happens here.
Long ToLong(double value) {
  if (!(value >= static_cast<double>(kLongMin) && value <= static_cast<double>(kLongMax))) {
    throw OverflowError("value out of 32-bit range");
  }
  return static_cast<Long>(std::llround(value));
}

// Int(mean): the integer part of element [0], toward minus infinity. A vector
// without element [0] fails the step like any other error.
double IntOfMean(const RunVector& v) {
  if (v.empty()) throw std::out_of_range("run vector has no mean");
  return std::floor(static_cast<double>(v[0]));
}

// Runs one step of the checksum; a step that raises leaves C as it was.
template <class Step>
void ChecksumStep(Long& c, Step step) {
  try {
    c = step(c);
  } catch (const std::exception&) {
  }
}

}  // namespace

Text IntegerText(long value) { return std::to_wstring(value); }

Text SingleText(float value) {
  Bstr text;
  const HRESULT hr = VarBstrFromR4(value, LOCALE_USER_DEFAULT, 0, text.out());
  return LocalizeExponentMantissa(TextOf(hr, text));
}

Text DoubleText(double value) {
  Bstr text;
  const HRESULT hr = VarBstrFromR8(value, LOCALE_USER_DEFAULT, 0, text.out());
  return LocalizeExponentMantissa(TextOf(hr, text));
}

Text R2Text(float value) { return SingleText(R2(value)); }

std::optional<Text> DateText(DATE value) {
  Bstr text;
  if (FAILED(VarBstrFromDate(value, LOCALE_USER_DEFAULT, 0, text.out()))) return std::nullopt;
  if (value <= -1.0 || value >= 1.0) return text.text();
  // Day zero (30 December 1899): the conversion gives the time alone, even at
  // midnight, so the short date is put in front here and the time kept only
  // when it is not midnight.
  SYSTEMTIME time = {};
  if (!VariantTimeToSystemTime(value, &time)) return std::nullopt;
  wchar_t date[80] = {};
  if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 80) <= 0) {
    return std::nullopt;
  }
  Text result = date;
  if (time.wHour != 0 || time.wMinute != 0 || time.wSecond != 0) result += L" " + text.text();
  return result;
}

Text LocaleFlagText(Flag value) {
  Bstr text;
  const HRESULT hr = VarBstrFromBool(value != 0 ? VARIANT_TRUE : VARIANT_FALSE, LOCALE_USER_DEFAULT,
                                     VAR_LOCALBOOL, text.out());
  return TextOf(hr, text);
}

Text USBool(Flag value) { return value != 0 ? L"True" : L"False"; }

Text HexText(Long value) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  auto bits = static_cast<uint32_t>(value);
  Text reversed;
  do {
    reversed += kDigits[bits & 0xF];
    bits >>= 4;
  } while (bits != 0);
  return Text(reversed.rbegin(), reversed.rend());
}

float R2(float x) {
  if (x > 10.0f) return std::floor(x);
  if (x > 1.0f) return RoundByPattern(x, L"######.#");
  if (x > 0.1f) return RoundByPattern(x, L"#.##");
  if (x > 0.01f) return RoundByPattern(x, L"#.###");
  if (x > 0.001f) return RoundByPattern(x, L"#.####");
  if (x > 0.0001f) return RoundByPattern(x, L"#.#####");
  return x;
}

void vecavg(RunVector& v, Integer n) {
  const auto has = [&v](long index) {
    return index >= 0 && static_cast<std::size_t>(index) < v.size();
  };
  // Mean: skipped for a count of 0 (division by zero) or a vector too short.
  if (n != 0 && has(0) && (n < 1 || has(n))) {
    double sum = 0;
    for (Integer i = 1; i <= n; ++i) sum += v[static_cast<std::size_t>(i)];
    v[0] = static_cast<float>(sum / n);
  }
  const long spreadIndex = long{n} + 1;
  if (!has(spreadIndex)) return;
  if (n < 2) {
    v[static_cast<std::size_t>(spreadIndex)] = 0;
    return;
  }
  double ss = 0;
  for (Integer i = 1; i <= n; ++i) {
    const double d = std::fabs(static_cast<double>(v[static_cast<std::size_t>(i)]) - v[0]);
    ss += d * d;
  }
  const double spread = std::sqrt(ss / (n - 1));
  // A spread beyond the Single range cannot be stored: the step is skipped.
  if (spread > std::numeric_limits<float>::max()) return;
  v[static_cast<std::size_t>(spreadIndex)] = static_cast<float>(spread);
}

Integer CheckSumString(const Text& text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max())) {
    throw OverflowError("text longer than 32767 characters");
  }
  Integer total = 0;
  for (const wchar_t character : text) total = Add16(total, AnsiCode(character));
  return total;
}

Long ResultsChecksum(const ResultsModel& m) {
  Long c = 0;
  ChecksumStep(c, [&](Long) {
    Integer texts = CheckSumString(m.IDCPU);
    texts = Add16(texts, CheckSumString(m.BIOS));
    texts = Add16(texts, CheckSumString(m.VideoBoard));
    texts = Add16(texts, CheckSumString(m.navapp));
    return Long{texts};
  });
  ChecksumStep(c, [&](Long c0) {
    return ToLong(c0 + IntOfMean(m.dhrys) + IntOfMean(m.whets) + IntOfMean(m.vidMPS) +
                  IntOfMean(m.DDMPS) + IntOfMean(m.GLMPS));
  });
  ChecksumStep(c, [&](Long c0) {
    const Long clocked = Add32(c0, m.ClockSpeed);
    return ToLong(clocked + IntOfMean(m.MemAccessSpeed) + IntOfMean(m.cachedSpeed) +
                  IntOfMean(m.uncachedSpeed));
  });
  ChecksumStep(c, [&](Long c0) {
    const Long counted = Add32(Add32(c0, m.NumberOfCpus), CheckSumString(m.CPUID));
    return ToLong(counted + IntOfMean(m.icpu) + IntOfMean(m.ifpu) + IntOfMean(m.immx));
  });
  return c ^ checksumMask;
}

}  // namespace korvane
