// Text forms of numbers, dates and flags, and display rounding. Numbers,
// dates and locale flags go through oleaut32's own conversions for the
// user's locale.
#include "text_forms.h"

#include <oleauto.h>

#include <cmath>
#include <cstddef>

#include "platform/bstr.h"

namespace korvane {
namespace {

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

}  // namespace korvane
