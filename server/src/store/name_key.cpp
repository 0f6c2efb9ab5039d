// The prefix ends on a character boundary, so the key is UTF-8 as the name is.
#include "store/name_key.h"

#include "intake/sha256.h"

namespace korvane_server {

std::string NameKey(const std::string& utf8Name) {
  if (utf8Name.size() <= kNameKeyMaxBytes) return utf8Name;
  std::size_t cut = 128;
  while (cut > 0 && (static_cast<unsigned char>(utf8Name[cut]) & 0xC0) == 0x80) --cut;
  return utf8Name.substr(0, cut) + "\xEF\xBF\xBF" + Sha256Hex(utf8Name);
}

}  // namespace korvane_server
