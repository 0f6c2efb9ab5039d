// Strict form decoding: a body that a browser cannot have produced is refused
// whole rather than stored half-decoded.
#include "intake/form_body.h"

#include "intake/number_text.h"

namespace korvane_server {
namespace {

// Decodes one name or value; false on a broken percent-escape.
bool Decode(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both digits must lie inside the text: "%4" stops here (0 + 2 >= 2), while "%41" passes.
      if (i + 2 >= text.size()) return false;
      const int high = HexDigitValue(text[i + 1]);
      const int low = HexDigitValue(text[i + 2]);
      if (high < 0 || low < 0) return false;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

// Starts from a fresh body, so fields decoded before the error are dropped with it.
FormBody Malformed(std::string error) {
  FormBody body;
  body.error = std::move(error);
  return body;
}

}  // namespace

FormBody ParseFormBody(std::string_view body, std::size_t maxFields) {
  FormBody result;
  if (body.empty()) return Malformed("the form is empty");
  std::size_t start = 0;
  // The "<=" lets a body ending in "&" come round once more with an empty pair, which the check
  // below accepts; in "a=1&&" the first empty pair ends before the body does and is refused.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view pair = body.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) {
      if (end == body.size()) break;  // a trailing "&"
      return Malformed("the form holds an empty field");
    }
    if (result.fields.size() == maxFields) {
      return Malformed("the form holds more than " + std::to_string(maxFields) + " fields");
    }
    // Only the first "=" separates, so "a=b=c" gives the value "b=c". Splitting comes before
    // decoding, so an escaped "%3D" or "%26" stays part of the data.
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return Malformed("a field has no \"=\"");
    FormField field;
    if (!Decode(pair.substr(0, equals), field.name) ||
        !Decode(pair.substr(equals + 1), field.value)) {
      return Malformed("a field holds an invalid percent-escape");
    }
    if (field.name.empty()) return Malformed("a field has no name");
    result.fields.push_back(std::move(field));
    if (end == body.size()) break;
  }
  return result;
}

}  // namespace korvane_server
