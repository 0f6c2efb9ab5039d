// Name keys: a key is short enough for any index, is its own key, is UTF-8
// when the name is, and two different names never share one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "store/name_key.h"
#include "intake/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace korvane_server;
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Names come from a page (Windows-1252 bytes shown as UTF-8), or from a
  // link that carries a key back (any bytes, made valid).
  const std::string name = data[0] & 1 ? Cp1252ToUtf8(bytes) : ValidUtf8(bytes);
  const std::string key = NameKey(name);
  FUZZ_CHECK(key.size() <= kNameKeyMaxBytes);
  FUZZ_CHECK(NameKey(key) == key);
  FUZZ_CHECK(ValidUtf8(key) == key);
  if (name.size() <= kNameKeyMaxBytes) FUZZ_CHECK(key == name);
  // A name one byte longer, or with its last byte changed, keeps a key of its own.
  const std::string longer = name + static_cast<char>('a' + data[0] % 26);
  FUZZ_CHECK(NameKey(longer) != key);
  if (!name.empty() && (static_cast<unsigned char>(name.back()) < 0x80)) {
    std::string changed = name;
    changed.back() = changed.back() == 'x' ? 'y' : 'x';
    FUZZ_CHECK(NameKey(changed) != key);
  }
  return 0;
}
