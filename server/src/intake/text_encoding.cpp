// Windows-1252 to UTF-8.
#include "intake/text_encoding.h"

#include <cstdint>

namespace korvane_server {
namespace {

// Code points of the bytes 0x80 .. 0x9F.
constexpr uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Has no four-byte form, so it takes code points up to 0xFFFF; callers here pass table entries,
// single bytes or U+FFFD. For 0x20AC the last branch gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up are negative; without the cast the range test and
    // the table index would go wrong.
    const auto b = static_cast<unsigned char>(c);
    if (b == 0) {
      AppendUtf8(out, 0xFFFD);
    } else if (b >= 0x80 && b < 0xA0) {
      AppendUtf8(out, kHigh[b - 0x80]);
    } else {
      // ASCII and the bytes from 0xA0 up have the same number in Unicode: 0xE9 becomes C3 A9.
      AppendUtf8(out, b);
    }
  }
  return out;
}

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    // `least` is the smallest code point that needs the sequence's length. E0 80 AF decodes to
    // 0x2F, below 0x800, and is refused as overlong.
    uint32_t cp = 0, least = 0;
    if (b >= 0x01 && b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    } else if (b >= 0xC2 && b < 0xE0) {
      length = 2, cp = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b < 0xF0) {
      length = 3, cp = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b < 0xF5) {
      length = 4, cp = b & 0x07, least = 0x10000;
    }
    // A length of 0 means the byte cannot start a sequence. The size test comes before the loop,
    // so a sequence cut off at the end is never read past it.
    bool valid = length > 0 && i + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    valid = valid && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (valid) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      AppendUtf8(out, 0xFFFD);
      // Steps over one byte only, so a valid character right after a broken start is kept: E2 41
      // gives U+FFFD and then "A".
      ++i;
    }
  }
  return out;
}

}  // namespace korvane_server
