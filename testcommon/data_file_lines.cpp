// Line writers of the results data file and its number format.
#include "data_file_lines.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace testcommon {

namespace {

// The exact decimal expansion of a finite value above 0: value = 0.digits x
// 10^position, digits most significant first, the first one not 0. A double
// has at most 767 significant decimal digits.
struct ExactDecimal {
  unsigned char digits[800];
  int count = 0;
  int position = 0;
};

// n (little-endian decimal digits, *length of them) times factor.
void MultiplyDigits(unsigned char* n, int* length, unsigned factor) {
  unsigned carry = 0;
  for (int i = 0; i < *length; ++i) {
    unsigned v = n[i] * factor + carry;
    n[i] = static_cast<unsigned char>(v % 10);
    carry = v / 10;
  }
  while (carry != 0) {
    n[(*length)++] = static_cast<unsigned char>(carry % 10);
    carry /= 10;
  }
}

// value = m x 2^e with an integer m; for e < 0 that is m x 5^-e x 10^e, so
// the digits of the integer m x 2^e or m x 5^-e are the exact digits.
void ExpandExactly(double value, ExactDecimal* out) {
  int binaryExponent = 0;
  double fraction = std::frexp(value, &binaryExponent);
  uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 53));
  int e = binaryExponent - 53;
  while ((m & 1) == 0) {
    m >>= 1;
    ++e;
  }
  unsigned char n[sizeof(out->digits)];
  int length = 0;
  for (; m != 0; m /= 10) n[length++] = static_cast<unsigned char>(m % 10);
  for (int i = 0; i < e; ++i) MultiplyDigits(n, &length, 2);
  for (int i = 0; i < -e; ++i) MultiplyDigits(n, &length, 5);
  out->count = length;
  for (int i = 0; i < length; ++i) out->digits[i] = n[length - 1 - i];
  out->position = length + (e < 0 ? e : 0);
}

// Appends text to out at *at.
void Put(char* out, size_t* at, const char* text) {
  size_t length = std::strlen(text);
  std::memcpy(out + *at, text, length);
  *at += length;
}

void PutUnsigned(char* out, size_t* at, uint64_t value, int minDigits) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 || count < minDigits);
  while (count > 0) out[(*at)++] = digits[--count];
}

// Drops the zeros at the end of the decimals written since pointAt; the point stays.
void TrimDecimals(char* out, size_t* at, size_t pointAt) {
  while (*at > pointAt + 1 && out[*at - 1] == '0') --*at;
}

std::string Line(const char* text, size_t length) {
  if (length > kDataLineMaxText) length = kDataLineMaxText;
  std::string line(text, length);
  line += "\r\n";
  return line;
}

// Bytes of the first units UTF-16 units of text in the ANSI code page.
int AnsiLength(const wchar_t* text, int units) {
  if (units == 0) return 0;
  return WideCharToMultiByte(CP_ACP, 0, text, units, nullptr, 0, nullptr, nullptr);
}

}  // namespace

size_t FormatRealText(double value, char (&out)[kDataLineBuffer]) {
  size_t at = 0;
  if (std::isnan(value)) {
    Put(out, &at, "1.#QNAN");
  } else if (std::isinf(value)) {
    Put(out, &at, value < 0 ? "-1.#INF" : "1.#INF");
  } else if (value == 0.0) {
    Put(out, &at, "0.");
  } else {
    if (value < 0) out[at++] = '-';
    ExactDecimal exact;
    ExpandExactly(std::fabs(value), &exact);
    // Seven significant digits, rounded half up on the exact value.
    uint64_t kept = 0;
    for (int i = 0; i < 7; ++i) kept = kept * 10 + (i < exact.count ? exact.digits[i] : 0);
    if (exact.count > 7 && exact.digits[7] >= 5) ++kept;
    const int d = exact.position;
    if (d >= 0 && d <= 7) {
      // A carry into a new leading digit (kept = 10^7) gives one digit more.
      const int decimals = 7 - d;
      uint64_t scale = 1;
      for (int i = 0; i < decimals; ++i) scale *= 10;
      PutUnsigned(out, &at, kept / scale, 1);
      if (decimals > 0) {
        size_t pointAt = at;
        out[at++] = '.';
        PutUnsigned(out, &at, kept % scale, decimals);
        TrimDecimals(out, &at, pointAt);
      }
    } else {
      int exponent = d - 1;
      if (kept == 10000000) {
        kept = 1000000;
        ++exponent;
      }
      PutUnsigned(out, &at, kept / 1000000, 1);
      size_t pointAt = at;
      out[at++] = '.';
      PutUnsigned(out, &at, kept % 1000000, 6);
      TrimDecimals(out, &at, pointAt);
      out[at++] = 'e';
      out[at++] = exponent < 0 ? '-' : '+';
      PutUnsigned(out, &at, static_cast<uint64_t>(exponent < 0 ? -exponent : exponent), 3);
    }
  }
  out[at] = '\0';
  return at;
}

std::string TextLine(const wchar_t* text) {
  // Only the first characters can reach the line: every UTF-16 unit gives at
  // least one byte unless it is half of a pair, so 2 x 77 units are plenty.
  const size_t maxUnits = 2 * kDataLineMaxText;
  int units = text ? static_cast<int>(wcsnlen(text, maxUnits)) : 0;
  // The longest start whose conversion fits the line, never splitting a
  // character (a surrogate pair, or a double-byte character of the code page).
  auto fits = [&](int n) { return AnsiLength(text, n) <= static_cast<int>(kDataLineMaxText); };
  if (!fits(units)) {
    int low = 0, high = units;  // fits(low), !fits(high)
    while (high - low > 1) {
      int mid = (low + high) / 2;
      if (fits(mid)) {
        low = mid;
      } else {
        high = mid;
      }
    }
    units = low;
  }
  if (units > 0 && IS_HIGH_SURROGATE(text[units - 1])) --units;
  char ansi[kDataLineBuffer] = {};
  int length = 0;
  if (units > 0) {
    length = WideCharToMultiByte(CP_ACP, 0, text, units, ansi, static_cast<int>(kDataLineMaxText),
                                 nullptr, nullptr);
  }
  return Line(ansi, static_cast<size_t>(length));
}

std::string RealLine(double value) {
  char text[kDataLineBuffer];
  size_t length = FormatRealText(value, text);
  return Line(text, length);
}

std::string IntLine(int32_t value) {
  char text[16];
  std::to_chars_result r = std::to_chars(text, text + sizeof(text), value);
  return Line(text, static_cast<size_t>(r.ptr - text));
}

bool WriteBytes(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(bytes.size());
  return WriteFile(file, bytes.data(), size, &written, nullptr) && written == size;
}

bool WriteTextLine(HANDLE file, const wchar_t* text) { return WriteBytes(file, TextLine(text)); }
bool WriteRealLine(HANDLE file, double value) { return WriteBytes(file, RealLine(value)); }
bool WriteIntLine(HANDLE file, int32_t value) { return WriteBytes(file, IntLine(value)); }

}  // namespace testcommon
