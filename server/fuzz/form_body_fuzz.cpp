// The form-body decoder: a body either decodes whole or is refused whole,
// and what it decodes to, written out again, decodes to the same fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "intake/form_body.h"
#include "fuzz_check.h"

namespace {

// Escapes every byte but ASCII letters and digits, so a '&', '=', '+' or '%' inside a name or
// value cannot pass for form syntax when read back.
std::string Encode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Unsigned, so the shift below stays within kHex: byte 0xE9 gives 14 and 9, written %E9; a
    // negative char would index before the table.
    const auto b = static_cast<unsigned char>(c);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace korvane_server;
  if (size < 1) return 0;
  // From 1 to 32, never zero, and low enough for short inputs to exceed.
  const std::size_t maxFields = 1 + data[0] % 32;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const FormBody form = ParseFormBody(body, maxFields);
  if (!form.error.empty()) {
    FUZZ_CHECK(form.fields.empty());
    return 0;
  }
  FUZZ_CHECK(!form.fields.empty() && form.fields.size() <= maxFields);
  std::size_t decoded = 0;
  std::string again;
  for (const FormField& f : form.fields) {
    FUZZ_CHECK(!f.name.empty());
    // The 2 counts a field's '=' and '&'; the last field has no '&', hence the + 1 below:
    // "a=b&c=d" is 7 bytes and counts 8.
    decoded += f.name.size() + f.value.size() + 2;
    if (!again.empty()) again += '&';
    again += Encode(f.name) + "=" + Encode(f.value);
  }
  FUZZ_CHECK(decoded <= body.size() + 1);  // decoding never grows a field
  const FormBody round = ParseFormBody(again, maxFields);
  FUZZ_CHECK(round.error.empty() && round.fields.size() == form.fields.size());
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    FUZZ_CHECK(round.fields[i].name == form.fields[i].name);
    FUZZ_CHECK(round.fields[i].value == form.fields[i].value);
  }
  return 0;
}
