// Text encoding: whatever bytes a sender's page holds, what the server shows
// is valid UTF-8 without NUL, and valid UTF-8 passes through unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "intake/text_encoding.h"

namespace {

// A strict UTF-8 check written apart from the code under test: shortest
// forms only, no surrogates, nothing above U+10FFFF, no NUL.
bool StrictUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0) return false;
    if (b < 0x80) {
      ++i;
      continue;
    }
    int n;
    uint32_t cp;
    if ((b & 0xE0) == 0xC0) {
      n = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      n = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      n = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    for (int k = 1; k <= n; ++k) {
      if (i + static_cast<std::size_t>(k) >= s.size()) return false;
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    static constexpr uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(n) + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace korvane_server;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string shown = Cp1252ToUtf8(bytes);
  FUZZ_CHECK(StrictUtf8(shown));
  FUZZ_CHECK(shown.size() <= 3 * bytes.size());
  // One character a byte: as many code points as bytes.
  std::size_t points = 0;
  for (const char c : shown) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  FUZZ_CHECK(points == bytes.size());

  const std::string valid = ValidUtf8(bytes);
  FUZZ_CHECK(StrictUtf8(valid));
  FUZZ_CHECK(ValidUtf8(valid) == valid);
  if (StrictUtf8(std::string(bytes))) FUZZ_CHECK(valid == bytes);
  return 0;
}
