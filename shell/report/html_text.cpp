// The desktop pages' HTML escaping.
#include "html_text.h"

#include "platform/utf8_text.h"

namespace korvane {

std::wstring HtmlEscape(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'&':
        out += L"&amp;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      case L'"':
        out += L"&quot;";
        break;
      case L'\'':
        out += L"&#39;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

std::string HtmlUtf8(const std::wstring& text) { return ToCodePage(HtmlEscape(text)); }

std::wstring AttributeValue(const std::wstring& value) {
  // An address from the settings that would end the attribute or the tag is
  // quoted and escaped, so it cannot add attributes or markup to the form.
  const bool plain =
      !value.empty() && value.find_first_of(L" \t\r\n\"'<>=`&") == std::wstring::npos;
  return plain ? value : L"\"" + HtmlEscape(value) + L"\"";
}

}  // namespace korvane
